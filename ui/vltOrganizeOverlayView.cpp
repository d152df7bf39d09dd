/*
 * Routes every touch on the full-screen organize overlay to a helper of its own, kept in a map
 * keyed by the touch's address from touchesBegan until touchesEnded or touchesCancelled. Moves,
 * ends and cancels reach only touches that have a helper, and each helper leaves the map right
 * after its last call. Leaving the navigation cancels every helper still held. A delete key press
 * asks the screen's controller, when it is an organize controller, to trash the selection.
 */
#include "ui/vltOrganizeOverlayView.h"

#include "kit/interface/Touch.h"
#include "kit/interface/TouchEvent.h"
#include "ui/vlNavigation.h"
#include "ui/vltOrganizeController.h"
#include "ui/vltOrganizeHelper.h"

const std::shared_ptr<vltOrganizeOverlayView>& vltOrganizeOverlayView::overlay() {
    static const auto shared = std::make_shared<vltOrganizeOverlayView>();
    return shared;
}

vltOrganizeOverlayView::vltOrganizeOverlayView() : vlView(kit::Rect(0, 0, 480, 320)) {
    setMultipleTouchEnabled(true);
}

void vltOrganizeOverlayView::addToNavigation() {
    auto navigation = vlNavigation::navigation();
    if (!navigation)
        return;
    const auto& bar = navigation->navigationBar();
    // If the bar has no superview, the overlay is not inserted but still becomes first responder.
    if (auto* screen = bar->superview())
        screen->insertSubviewBelow(overlay(), bar.get());
    becomeFirstResponder();
}

void vltOrganizeOverlayView::removeFromNavigation() {
    cancelAllHelpers();
    resignFirstResponder();
    removeFromSuperview();
}

std::shared_ptr<vltOrganizeHelper> vltOrganizeOverlayView::helperForTouch(const kit::Touch& touch) const {
    auto found = m_helpers.find(&touch);
    return found == m_helpers.end() ? nullptr : found->second;
}

std::vector<std::shared_ptr<vltOrganizeHelper>> vltOrganizeOverlayView::helpers() const {
    std::vector<std::shared_ptr<vltOrganizeHelper>> helpers;
    for (const auto& [touch, helper] : m_helpers)
        helpers.push_back(helper);
    return helpers;
}

void vltOrganizeOverlayView::removeHelper(const kit::Touch& touch) {
    m_helpers.erase(&touch);
}

void vltOrganizeOverlayView::touchesBegan(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches) {
        auto helper = vltOrganizeHelper::helperWithTouch(touch);
        // A new touch at an address already in the map replaces the old helper.
        m_helpers[touch.get()] = helper;
        helper->beganWithEvent(event);
    }
}

void vltOrganizeOverlayView::touchesMoved(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches)
        if (auto helper = helperForTouch(*touch))
            helper->movedWithEvent(event);
}

void vltOrganizeOverlayView::touchesEnded(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches) {
        if (auto helper = helperForTouch(*touch)) {
            // The helper ends before it leaves the map, so helperForTouch still finds it during
            // endedWithEvent; the local pointer keeps it alive through the call.
            helper->endedWithEvent(event);
            removeHelper(*touch);
        }
    }
}

void vltOrganizeOverlayView::touchesCancelled(const kit::TouchSet& touches, const kit::TouchEvent& event) {
    for (const auto& touch : touches) {
        if (auto helper = helperForTouch(*touch)) {
            helper->cancelledWithEvent(event);
            removeHelper(*touch);
        }
    }
}

void vltOrganizeOverlayView::cancelAllHelpers() {
    // The map is emptied before any helper is cancelled, so a touch callback arriving during the
    // cancels finds no helper. The clear puts the moved-from map into a known empty state.
    auto helpers = std::move(m_helpers);
    m_helpers.clear();
    for (const auto& [touch, helper] : helpers)
        helper->cancelledWithEvent(kit::TouchEvent({helper->touch()}, 0));
}

void vltOrganizeOverlayView::keyDown(const std::string& name) {
    if (name == "delete")
        deleteBackward();
}

void vltOrganizeOverlayView::deleteBackward() {
    // Any other controller, or none, leaves the key press without effect.
    if (auto controller = std::dynamic_pointer_cast<vltOrganizeController>(this->controller()))
        controller->trashSelectedItems();
}
