/*
 * Drives the crop panel. A finger down on the photo view makes a helper kept by its touch pointer,
 * and the helper moves the four edges, which are held in page points. Every read of the edges
 * clamps them to photoBox(), which comes from the current item of the shared item controller. The
 * panel's appearance calls must come in order: viewWillAppear loads the item's crop and lays the
 * photo and overlay layers on the photo view, viewWillDisappear detaches and stores the crop as
 * fractions of the photo, and viewDidDisappear takes the layers off.
 */
#include "ui/vlCropController.h"

#include "imaging/ImageAdditions.h"
#include "kit/foundation/Log.h"
#include "ui/vlCropRozovHelper.h"
#include "ui/vlItemController.h"
#include "ui/vlItemLayers.h"
#include "ui/vlLine.h"
#include "ui/vlSplitImageView.h"
#include "ui/vltCropOverlayLayer.h"
#include "ui/vltFullImageLayer.h"
#include "ui/vltItemLayer.h"

#include <algorithm>
#include <cmath>

namespace {

/// The status and navigation bars, which the panel scrolls under.
constexpr double barsHeight = 64;
/// Room under the bars above the "Reset" row, and below it.
constexpr double topMargin = 4;
constexpr double bottomMargin = 17;
/// The section title is a 20-point label: a grouped table's default header would cut its descenders.
constexpr double headerHeight = 24;
/// The photo layers lie above the strip's previews, the overlay above them.
constexpr double fullImageZ = 50;
constexpr double overlayZ = 100;

/// Clamped into [low, high] the way the stored crop needs it: a value not above low (not a number
/// included) takes low.
float clampInto(float value, double low, double high) {
    // Written as !(value > low) so that a NaN also takes low; for example, with low 0 and high
    // 240, 300 gives 240 and NaN gives 0.
    if (!(value > low))
        return float(low);
    return value > high ? float(high) : value;
}

} // namespace

const std::shared_ptr<vlCropController>& vlCropController::controller() {
    // Built once, so the data source is set up only once.
    static const std::shared_ptr<vlCropController> shared = create();
    return shared;
}

std::shared_ptr<vlCropController> vlCropController::create() {
    // new rather than make_shared, because the constructor is private.
    std::shared_ptr<vlCropController> made(new vlCropController());
    // Done here, not in the constructor, because the data source needs the shared_ptr, which does
    // not exist inside the constructor.
    made->m_dataSource.setController(made);
    made->setupTableDatasource();
    made->m_dataSource.reloadTable();
    return made;
}

vlCropController::vlCropController()
    : m_table(std::make_shared<kit::TableView>(kit::Rect(0, 0, 240, 320), kit::TableView::Style::grouped)) {
    m_table->setIndicatorStyle(kit::IndicatorStyle::white);
    m_table->setScrollIndicatorInsets({.top = barsHeight});
    // The first row starts 64 + 4 = 68 points down, scrolled to −68 at rest, with 17 points of
    // room after the last row.
    m_table->setContentInset({.top = barsHeight + topMargin, .bottom = bottomMargin});
    m_table->setContentOffset({0, -(barsHeight + topMargin)});
    m_table->setBackgroundColor({0, 0, 0, 0});
    m_table->setSectionHeaderHeight(headerHeight);
}

const kit::SelectorTable& vlCropController::selectors() const {
    static const auto table = kit::SelectorTable::of<vlCropController>(
        kit::Object::selectors(),
        {{"resetCrop:", static_cast<void (vlCropController::*)(const std::shared_ptr<kit::Object>&)>(
                            &vlCropController::resetCrop)}});
    return table;
}

void vlCropController::setupTableDatasource() {
    auto reset = vltTableItem::item();
    reset->setType(vltTableItem::buttonRow);
    reset->setButtonName("Reset");
    // Choosing the row calls resetCrop(row) through selectors().
    reset->setSelector("resetCrop:");
    auto section = vltTableSection::section();
    section->setName("Reset Crop");
    section->addItem(reset);
    m_dataSource.addSection(section);
    m_dataSource.setTable(m_table);
}

// Geometry

std::optional<kit::Rect> vlCropController::photoBox() const {
    // The photo fitted into photoArea by its aspect ratio; none without a current item or its
    // scaled image.
    vltItemPtr item = vlItemController::controller().item();
    kit::ImagePtr scaled = item ? item->scaledImage() : nullptr;
    if (!scaled)
        return std::nullopt;
    return scaledRectInRect(photoArea, aspectRatio(*scaled));
}

float vlCropController::clampedTop() const {
    return clampedDown(m_top);
}

float vlCropController::clampedBottom() const {
    return clampedDown(m_bottom);
}

float vlCropController::clampedLeft() const {
    return clampedAcross(m_left);
}

float vlCropController::clampedRight() const {
    return clampedAcross(m_right);
}

float vlCropController::clampedAcross(float x) const {
    auto box = photoBox();
    // Without a photo the edge is returned unclamped.
    return box ? clampInto(x, box->minX(), box->maxX()) : x;
}

float vlCropController::clampedDown(float y) const {
    auto box = photoBox();
    return box ? clampInto(y, box->minY(), box->maxY()) : y;
}

kit::Rect vlCropController::clampedRect() const {
    float left = clampedLeft(), right = clampedRight(), top = clampedTop(), bottom = clampedBottom();
    // Orders reversed edges: left 200 and right 50 give x 50 with width 150.
    return kit::Rect(std::min(left, right), std::min(top, bottom), std::fabs(left - right),
                     std::fabs(top - bottom));
}

kit::Rect vlCropController::rect() const {
    kit::Rect clamped = clampedRect();
    // The overlay's frame is photoArea, so only y shifts, by 64: a page y of 100 becomes 36.
    return kit::Rect(clamped.minX(), clamped.minY() - photoArea.minY(), clamped.size.width,
                     clamped.size.height);
}

kit::Rect vlCropController::cropRectInNeutralCoords() const {
    auto box = photoBox();
    if (!box)
        return {};
    kit::Rect clamped = clampedRect();
    // For example, with a box from x 0 to 240 and a crop x 60 wide 120, the result is x 0.25 with
    // width 0.5.
    return kit::Rect((clamped.minX() - box->minX()) / box->size.width,
                     (clamped.minY() - box->minY()) / box->size.height, clamped.size.width / box->size.width,
                     clamped.size.height / box->size.height);
}

void vlCropController::setCropRectInNeutralCoords(const kit::Rect& crop) {
    auto box = photoBox();
    if (!box)
        return;
    // The inverse of cropRectInNeutralCoords; right and bottom are built from left and top, and
    // nothing is clamped here.
    m_left = float(box->size.width * crop.minX() + box->minX());
    m_right = float(box->size.width * crop.size.width + m_left);
    m_top = float(box->size.height * crop.minY() + box->minY());
    m_bottom = float(box->size.height * crop.size.height + m_top);
    updateLayer();
}

// The overlay and the helpers

const std::shared_ptr<vltCropOverlayLayer>& vlCropController::layer() {
    if (!m_layer) {
        m_layer = std::make_shared<vltCropOverlayLayer>();
        m_layer->setFrame(photoArea);
        // Kept invisible until viewWillAppear raises the opacity.
        m_layer->setOpacity(0);
        m_layer->setNeedsDisplay();
    }
    return m_layer;
}

void vlCropController::updateLayer() {
    vltItemPtr item = vlItemController::controller().item();
    // Shows nothing until the item has a crop, which only the first move sets, so a bare touch
    // down draws no rectangle.
    layer()->setRect(item && item->hasCrop() ? rect() : kit::Rect());
}

void vlCropController::addHelper(const std::shared_ptr<vlCropRozovHelper>& helper) {
    // Permanent helpers are dropped before the count check, so a new permanent helper can take
    // their slot.
    if (helper->permanent())
        std::erase_if(m_helpers, [](const auto& entry) { return entry.second->permanent(); });
    if (m_helpers.size() >= maximumHelpers) {
        kit::log("too many touches, ignoring helper " + helper->description());
        return;
    }
    // One helper per touch; a second one for the same touch replaces the first.
    m_helpers[helper->rozovPointer()] = helper;
    helper->setController(this);
    helper->setView(m_photoView);
}

void vlCropController::removeHelper(const std::shared_ptr<vlCropRozovHelper>& helper) {
    // endTouch passes null for a touch without a helper, so such a touch clears all helpers.
    if (!helper || !helper->rozovPointer()) {
        kit::log("NO ROZOV POINTER! REMOVING ALL HELPERS!");
        clearHelpers();
        return;
    }
    m_helpers.erase(helper->rozovPointer());
}

std::shared_ptr<vlCropRozovHelper> vlCropController::helperFor(const kit::Touch* touch) const {
    auto found = m_helpers.find(touch);
    return found == m_helpers.end() ? nullptr : found->second;
}

void vlCropController::resetCrop() {
    // With every edge zero, hasCrop() is false, so the next finger starts a new crop.
    m_top = m_bottom = m_left = m_right = 0;
    updateLayer();
    clearHelpers();
}

void vlCropController::resetCrop(const std::shared_ptr<kit::Object>&) {
    resetCrop();
    // Deselected so the row can be tapped again.
    if (auto selected = m_table->indexPathForSelectedRow())
        m_table->deselectRow(*selected, false);
}

// Touches

kit::Point vlCropController::pagePoint(const kit::Touch& touch, const vlSplitImageView& photoView) const {
    kit::Point point = touch.locationInView(&photoView);
    // The photo view scrolls across pages; taking off contentOffset.x gives the point on the page
    // in view, so x 500 at an offset of 480 becomes 20.
    return {point.x - photoView.contentOffset().x, point.y};
}

void vlCropController::rozovBegan(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) {
    // Touches are ignored without a photo view or a photo.
    if (!splitImageView() || !photoBox())
        return;
    if (hasCrop())
        editCrop(touch);
    else
        beginNewCrop(touch);
    updateLayer();
}

void vlCropController::beginNewCrop(const std::shared_ptr<kit::Touch>& touch) {
    kit::Point point = pagePoint(*touch, *splitImageView());
    // A zero-size crop at the finger, whose helper drags the right-bottom corner outward.
    m_top = m_bottom = float(point.y);
    m_left = m_right = float(point.x);
    auto helper = vlCropRozovHelper::helper();
    helper->setRozov(touch);
    helper->setCorner(vlCropRozovHelper::rightBottom);
    addHelper(helper);
}

void vlCropController::editCrop(const std::shared_ptr<kit::Touch>& touch) {
    // A third finger on an existing crop gets no helper.
    if (m_helpers.size() >= 2)
        return;
    auto helper = vlCropRozovHelper::helper();
    helper->setRozov(touch);
    int corner = cornerAt(pagePoint(*touch, *splitImageView()));
    // With one helper E already held: if E holds the whole rectangle, E gives up the new finger's
    // edges (E ^ new); otherwise the new finger keeps new & ~E, only the edges E does not hold.
    if (m_helpers.size() == 1) {
        vlCropRozovHelper& other = *m_helpers.begin()->second;
        if (other.corner() == vlCropRozovHelper::whole)
            other.setCorner(other.corner() ^ corner);
        else
            corner &= other.corner() ^ corner;
    }
    helper->setCorner(corner);
    addHelper(helper);
}

int vlCropController::cornerAt(kit::Point point) const {
    using Helper = vlCropRozovHelper;
    auto near = [&](float x, float y) {
        return vlLine::approximateDistance(point.x - x, point.y - y) <= cornerReach;
    };
    // Corners are tested before edges and in this order, so on a tiny crop the first near corner
    // wins.
    if (near(m_left, m_bottom))
        return Helper::leftBottom;
    if (near(m_left, m_top))
        return Helper::leftTop;
    if (near(m_right, m_bottom))
        return Helper::rightBottom;
    if (near(m_right, m_top))
        return Helper::rightTop;
    auto onEdge = [&](kit::Point from, kit::Point to) {
        return vlLine::lineWithPoint(from, to).distanceToPoint(point) < edgeReach;
    };
    if (onEdge({m_left, m_bottom}, {m_left, m_top}))
        return Helper::left;
    if (onEdge({m_right, m_bottom}, {m_right, m_top}))
        return Helper::right;
    if (onEdge({m_right, m_top}, {m_left, m_top}))
        return Helper::top;
    if (onEdge({m_left, m_bottom}, {m_right, m_bottom}))
        return Helper::bottom;
    // Nowhere near an edge: the finger moves the whole rectangle.
    return Helper::whole;
}

void vlCropController::rozovMoved(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) {
    auto helper = helperFor(touch.get());
    // Touches that were ignored on the way down have no helper and change nothing.
    if (!helper)
        return;
    helper->update();
    // The first move marks the item cropped, which lets updateLayer show the rectangle.
    if (vltItemPtr item = vlItemController::controller().item())
        item->setHasCrop(true);
    updateLayer();
}

void vlCropController::rozovEnded(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) {
    endTouch(touch.get());
}

void vlCropController::rozovCancelled(const std::shared_ptr<kit::Touch>& touch, const kit::TouchEvent&) {
    endTouch(touch.get());
}

void vlCropController::endTouch(const kit::Touch* touch) {
    auto helper = helperFor(touch);
    // Permanent helpers outlive their finger; a missing helper reaches removeHelper as null.
    if (!helper || !helper->permanent())
        removeHelper(helper);
    updateLayer();
}

// Storing

void vlCropController::loadCrop() {
    vltItemPtr item = vlItemController::controller().item();
    kit::Rect crop = item && item->hasCrop() ? item->crop() : kit::Rect();
    // A stored crop is read from a file: only the part of it that lies on the photo counts.
    bool numbers = std::isfinite(crop.minX()) && std::isfinite(crop.minY()) &&
                   std::isfinite(crop.size.width) && std::isfinite(crop.size.height);
    // Keeps only the part on the photo: (0.5, 0.5, 1, 1) becomes (0.5, 0.5, 0.5, 0.5); a
    // non-finite or empty crop becomes empty and resets.
    crop = numbers && !crop.isEmpty() ? crop.intersection(kit::Rect(0, 0, 1, 1)) : kit::Rect();
    if (crop.isEmpty())
        resetCrop();
    else
        setCropRectInNeutralCoords(crop);
}

void vlCropController::saveCrop() {
    vltItemPtr item = vlItemController::controller().item();
    // Nothing is stored without an item or a photo to measure against.
    if (!item || !photoBox())
        return;
    kit::Rect crop = cropRectInNeutralCoords();
    // An empty crop also clears the item's crop flag.
    item->setHasCrop(!crop.isEmpty());
    item->setCrop(crop);
    item->cropChanged();
}

// Appearing and disappearing

void vlCropController::viewWillAppear(bool) {
    loadCrop();
    if (!splitImageView())
        m_photoView = vlSplitImageView::view();
    auto photoView = splitImageView();
    // The photo's touches come here while the panel is shown.
    photoView->setController(std::static_pointer_cast<vlCanvasController>(shared_from_this()));
    if (vltItemPtr item = vlItemController::controller().item()) {
        vlItemLayers& layers = vlItemLayers::of(item);
        // The item's usual layer is hidden while its full image is shown over the page, with
        // contentOffset.x added so the image lands on the visible page, the reverse of pagePoint.
        layers.layer()->setHidden(true);
        const auto& fullImage = layers.fullImageLayer();
        if (auto box = photoBox())
            fullImage->setFrame({{box->minX() + photoView->contentOffset().x, box->minY()}, box->size});
        fullImage->setZPosition(fullImageZ);
        fullImage->setOpacity(1);
        photoView->layer()->addSublayer(fullImage);
    }
    // At z 100 the overlay lies above the full image at 50.
    layer()->setZPosition(overlayZ);
    layer()->setOpacity(1);
    photoView->layer()->addSublayer(layer());
    layer()->center();
}

void vlCropController::viewWillDisappear(bool) {
    // Helpers go first, so no finger keeps moving edges after the photo view is detached.
    clearHelpers();
    if (vltItemPtr item = vlItemController::controller().item()) {
        vlItemLayers& layers = vlItemLayers::of(item);
        layers.layer()->setHidden(false);
        layers.fullImageLayer()->setOpacity(0);
    }
    layer()->setOpacity(0);
    if (auto photoView = splitImageView())
        photoView->setController(nullptr);
    // Stored last: nothing above changes the edges.
    saveCrop();
}

void vlCropController::viewDidDisappear(bool) {
    // Taken off only after the disappearance, once the fade set in viewWillDisappear is done.
    layer()->removeFromSuperlayer();
    if (vltItemPtr item = vlItemController::controller().item())
        vlItemLayers::of(item).fullImageLayer()->removeFromSuperlayer();
}
