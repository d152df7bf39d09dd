/*
 * Keeps one shared, horizontally paging strip of the current album's photos, one 241-point page
 * each. Album and item notifications resize the strip or scroll it to the current item. When a
 * scroll ends, the photo on that page becomes the item controller's item; on the edit screen, the
 * old photo is also cleaned up and the new one set up. Layout gives at most two photos a layer,
 * each faded by its distance from the offset, and centres the open view. While a panel controller
 * is set, each touch that begins goes to it until the touch ends.
 */
#include "ui/vlSplitImageView.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/Transaction.h"
#include "kit/interface/Touch.h"
#include "library/vltItem.h"
#include "ui/vlCanvasController.h"
#include "ui/vlItemController.h"
#include "ui/vlItemLayers.h"
#include "ui/vlNavigation.h"
#include "ui/vlProcessController.h"
#include "ui/vltItemLayer.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace {

// Used to centre a photo within its page and as the strip's least content width.
constexpr double photoWidth = 240;
/// Below this a neighbour is not worth a layer.
constexpr double visibleOpacity = 0.01;

/// The item controller's album. Albums live in their registry for the whole process.
vltAlbumPtr shownAlbum() {
    return vlItemController::controller().album();
}

std::size_t photoCount() {
    auto album = shownAlbum();
    // With no album, the count is 0.
    return album ? album->itemCount() : 0;
}

std::optional<std::size_t> indexOfPhoto(const vltItemPtr& item) {
    auto album = shownAlbum();
    return album ? album->indexOfItem(item) : std::nullopt;
}

/// Whether the edit screen is the one shown: only there does the current photo get ready for editing
/// (the album browser pages through photos without editing them).
bool editScreenIsShown() {
    auto navigation = vlNavigation::navigation();
    auto visible = navigation ? navigation->visibleViewController() : nullptr;
    // The cast yields null unless the visible controller is a vlProcessController.
    return dynamic_cast<vlProcessController*>(visible.get()) != nullptr;
}

} // namespace

const std::shared_ptr<vlSplitImageView>& vlSplitImageView::view() {
    // A function-local static, built on the first call and kept for the rest of the process.
    static const std::shared_ptr<vlSplitImageView> shared =
        std::make_shared<vlSplitImageView>(kit::Rect(0, 0, pageWidth, 320));
    return shared;
}

vlSplitImageView::vlSplitImageView(const kit::Rect& frame) : kit::ScrollView(frame) {
    // Our views have no hook for joining a window; the strip follows the album from the start instead.
    m_albumObserver =
        kit::ScopedObserver("albumChanged", [this](const kit::Notification&) { albumChanged(); });
    m_itemObserver = kit::ScopedObserver("itemChanged", [this](const kit::Notification&) { itemChanged(); });
    setBackgroundColor({0.2, 0.2, 0.2, 1});
    setIndicatorStyle(kit::IndicatorStyle::white);
    setPagingEnabled(true);
    setAlwaysBounceHorizontal(true);
    setDelegate(this);
    // Sizes the strip for the album as it stands now and jumps, without animation, to the current
    // item, since no notification has arrived yet.
    albumChanged();
    scrollToItem(vlItemController::controller().item(), false);
}

vlSplitImageView::~vlSplitImageView() {
    // The strip is its own scroll delegate; the delegate pointer is cleared before the object goes
    // away.
    setDelegate(nullptr);
}

void vlSplitImageView::setOpenView(std::shared_ptr<kit::View> openView) {
    m_openView = std::move(openView);
    setNeedsLayout();
}

void vlSplitImageView::setController(std::shared_ptr<vlCanvasController> controller) {
    m_controller = std::move(controller);
}

void vlSplitImageView::albumChanged() {
    setContentOffset({0, 0});
    // Example: five photos give 1205 points; an empty album still gets 240, one photo's width.
    setContentSize({std::max(photoWidth, pageWidth * double(photoCount())), 320});
    // Layers from the previous album are dropped; the next layout places the new album's layers.
    removePhotoLayers();
    setNeedsLayout();
}

void vlSplitImageView::itemChanged() {
    // By the time this scroll ends, the item controller already holds this item, so scrollEnded
    // finds no change.
    scrollToItem(vlItemController::controller().item(), true);
}

void vlSplitImageView::scrollToItem(const vltItemPtr& item, bool animated) {
    // An item that is not in the album leaves the strip where it is.
    if (auto index = indexOfPhoto(item))
        setContentOffset({pageWidth * double(*index), 0}, animated);
}

void vlSplitImageView::pageBy(int direction) {
    std::size_t count = photoCount();
    if (count == 0 || m_controller)
        return;
    // Example: from index 0, paging by -1 clamps to 0; from index 4 of 5, paging by +1 stays at 4.
    // A current item that is not found counts as index 0.
    auto current = std::ptrdiff_t(indexOfPhoto(vlItemController::controller().item()).value_or(0));
    std::ptrdiff_t target = std::clamp<std::ptrdiff_t>(current + direction, 0, std::ptrdiff_t(count) - 1);
    setContentOffset({pageWidth * double(target), 0}, true);
}

vltItemPtr vlSplitImageView::itemAtCurrentPage() {
    std::size_t count = photoCount();
    if (count == 0)
        return nullptr;
    // Example: an offset of 361 gives floor(1.498) = 1; a bounce below zero gives 0, and an offset
    // past the end gives the last index.
    auto index = std::size_t(std::max(0.0, std::floor(contentOffset().x / pageWidth)));
    return shownAlbum()->itemAt(std::min(index, count - 1));
}

void vlSplitImageView::scrollEnded() {
    auto& itemController = vlItemController::controller();
    vltItemPtr old = itemController.item();
    vltItemPtr shown = itemAtCurrentPage();
    if (!shown || shown == old)
        return;
    itemController.setItem(shown);
    // Away from the edit screen, only the current item changes.
    if (!editScreenIsShown())
        return;
    // The old photo is cleaned up before the new one is set up.
    if (old)
        old->cleanup();
    shown->setup();
}

// Layout

void vlSplitImageView::layoutSubviews() {
    std::size_t count = photoCount();
    double lastPage = std::max(0.0, contentSize().width - pageWidth);
    // Clamped so that the open view stays on the first or last photo while the strip bounces past
    // either end, e.g. an offset of -30 counts as 0.
    double x0 = std::clamp(contentOffset().x, 0.0, lastPage);
    if (m_openView) {
        kit::Rect frame = m_openView->frame();
        // Centres the open view under the photo, e.g. a 100-point-wide view sits at x0 + 70.
        frame.origin.x = x0 + (photoWidth - frame.size.width) * 0.5;
        m_openView->setFrame(frame);
        m_openView->setHidden(count == 0);
    }
    placePhotos(count);
}

void vlSplitImageView::placePhotos(std::size_t count) {
    // Actions are turned off, so the moves and fades apply at once rather than animating, and they
    // are committed together.
    kit::Transaction::begin();
    kit::Transaction::setDisableActions(true);
    double offset = std::trunc(contentOffset().x);
    std::vector<std::shared_ptr<kit::Layer>> shown;
    // Only the pages within one page of the offset can be seen; the others are not even looked at.
    auto first = std::size_t(std::max(0.0, std::floor(offset / pageWidth)));
    // Example: at offset 300, the first page is 1. Page 1 is centred at 361 with opacity 1 -
    // 59/241 ≈ 0.76, and page 2 at 602 with opacity 1 - 182/241 ≈ 0.24.
    for (std::size_t k = first; k < count && k <= first + 1; ++k) {
        double centre = photoWidth / 2 + pageWidth * double(k);
        double opacity = 1 - std::abs(centre - offset - photoWidth / 2) / pageWidth;
        // At an exact page offset, the next page's opacity is 0, so it gets no layer.
        if (opacity <= visibleOpacity)
            continue;
        const auto& layer = vlItemLayers::of(shownAlbum()->itemAt(k)).layer();
        layer->setPosition({centre, photoCentreY});
        layer->setOpacity(opacity);
        // Beneath the subviews: the open view lies over the photo.
        if (layer->superlayer() != this->layer().get())
            this->layer()->insertSublayer(layer, 0);
        shown.push_back(layer);
    }
    // Layers placed in the last pass that are no longer shown are taken off the strip.
    for (const auto& layer : m_photoLayers)
        if (std::find(shown.begin(), shown.end(), layer) == shown.end())
            layer->removeFromSuperlayer();
    m_photoLayers = std::move(shown);
    kit::Transaction::commit();
}

void vlSplitImageView::removePhotoLayers() {
    for (const auto& layer : m_photoLayers)
        layer->removeFromSuperlayer();
    m_photoLayers.clear();
}

// Touches

kit::TouchSet vlSplitImageView::forwardToControllers(const kit::TouchSet& touches,
                                                     const kit::TouchEvent& event, TouchHandler handler,
                                                     bool ending) {
    kit::TouchSet own;
    for (const auto& touch : touches) {
        auto found = m_controllerForTouch.find(touch);
        if (found == m_controllerForTouch.end()) {
            own.push_back(touch);
            continue;
        }
        // Held here: the controller may take itself off the strip while it handles the touch.
        std::shared_ptr<vlCanvasController> controller = found->second;
        if (ending)
            m_controllerForTouch.erase(found);
        (controller.get()->*handler)({touch}, event);
    }
    return own;
}

void vlSplitImageView::touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    // These touches are never entered in the map, so their later phases stay with the strip.
    if (!m_controller) {
        kit::ScrollView::touchesBegan(touches, event);
        return;
    }
    std::shared_ptr<vlCanvasController> controller = m_controller;
    // The controller is recorded per touch at the start, so a later setController does not
    // redirect touches already down.
    for (const auto& touch : touches)
        m_controllerForTouch[touch] = controller;
    controller->touchesBegan(touches, event);
}

void vlSplitImageView::touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    // The base class gets only the unmapped touches, and is not called when there are none.
    if (auto own = forwardToControllers(touches, event, &kit::Responder::touchesMoved, false); !own.empty())
        kit::ScrollView::touchesMoved(own, event);
}

void vlSplitImageView::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    if (auto own = forwardToControllers(touches, event, &kit::Responder::touchesEnded, true); !own.empty())
        kit::ScrollView::touchesEnded(own, event);
}

void vlSplitImageView::touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    if (auto own = forwardToControllers(touches, event, &kit::Responder::touchesCancelled, true);
        !own.empty())
        kit::ScrollView::touchesCancelled(own, event);
}
