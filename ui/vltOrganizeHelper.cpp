/*
 * Follows one touch on the organize overlay and decides what it becomes. A touch starting at x up
 * to 240 is passed to the drop table. Further right, a 0.2-second hold timer starts; moving before
 * it fires hands the touch to the grid as a scroll, and lifting toggles the photo under it. A hold
 * over a photo gathers the selection into a cluster layer that follows the finger by moving the
 * overlay, and a repeating timer scrolls near the edges. Lifting over a drop row hands the photos
 * to the organize controller.
 */
#include "ui/vltOrganizeHelper.h"

#include "kit/compositing/Transaction.h"
#include "kit/interface/Touch.h"
#include "library/vltItem.h"
#include "ui/vlAlbumView.h"
#include "ui/vlItemLayers.h"
#include "ui/vltClusterLayer.h"
#include "ui/vltItemIconLayer.h"
#include "ui/vltOrganizeController.h"
#include "ui/vltOrganizeOverlayView.h"

#include <algorithm>

namespace {

constexpr double holdTime = 0.2;
constexpr double scrollInterval = 0.05;
/// The left half holds the drop table, the right half the grid.
constexpr double halfWidth = 240;
/// Between these heights the finger does not scroll; beyond them it scrolls by how far it is out.
constexpr double scrollBandTop = 64;
constexpr double scrollBandBottom = 256;
constexpr double screenHeight = 320;

// Shared by every helper and read through isDragging. It is set when a drag begins and cleared in
// cleanupDrag.
bool draggingNow = false;

std::shared_ptr<vltOrganizeController> organizeController() {
    return vltOrganizeController::controller();
}

} // namespace

std::shared_ptr<vltOrganizeHelper>
vltOrganizeHelper::helperWithTouch(const std::shared_ptr<kit::Touch>& touch) {
    return std::make_shared<vltOrganizeHelper>(touch);
}

vltOrganizeHelper::vltOrganizeHelper(std::shared_ptr<kit::Touch> touch)
    : m_touch(std::move(touch)), m_overlay(vltOrganizeOverlayView::overlay()) {}

vltOrganizeHelper::~vltOrganizeHelper() {
    m_timer.invalidate();
    m_scrollTimer.invalidate();
}

bool vltOrganizeHelper::isDragging() {
    return draggingNow;
}

kit::Point vltOrganizeHelper::screenLocation() const {
    auto overlay = m_overlay.lock();
    // When the overlay has no superview, the location is asked for in a null view.
    return m_touch->locationInView(overlay && overlay->superview() ? overlay->superview() : nullptr);
}

kit::Point vltOrganizeHelper::locationIn(const kit::View& view) const {
    return m_touch->locationInView(&view);
}

// The four touch events

void vltOrganizeHelper::beganWithEvent(const kit::TouchEvent& event) {
    // The began event is kept so that a later hand-over to the grid can replay it.
    m_startingEvent = event;
    auto overlay = m_overlay.lock();
    if (!overlay)
        return;
    // A finger put down on the left half belongs to the table for the whole touch, and no hold
    // timer starts.
    if (locationIn(*overlay).x <= halfWidth) {
        if (auto table = overlay->table()) {
            m_bypassView = table;
            table->touchesBegan({m_touch}, event);
        }
        return;
    }
    setupTimer();
}

void vltOrganizeHelper::movedWithEvent(const kit::TouchEvent& event) {
    if (m_dragging) {
        dragMoved();
        return;
    }
    auto bypass = m_bypassView.lock();
    if (!bypass) {
        auto overlay = m_overlay.lock();
        bypass = overlay ? overlay->albumView() : nullptr;
        if (!bypass)
            return;
        // The grid scrolls from where the finger first went down.
        m_bypassView = bypass;
        // value_or falls back to the current event when no began event was kept.
        bypass->touchesBegan({m_touch}, m_startingEvent.value_or(event));
    }
    bypass->touchesMoved({m_touch}, event);
    // Moving before the hold fires cancels it, so this touch scrolls and never drags.
    clearTimer();
}

void vltOrganizeHelper::endedWithEvent(const kit::TouchEvent& event) {
    // A forwarded touch ends in its view and a drag drops. Any other touch is a tap in the grid
    // that toggles the photo under it.
    if (auto bypass = m_bypassView.lock())
        bypass->touchesEnded({m_touch}, event);
    else if (m_dragging)
        dragEnded();
    else
        selectItem();
    clearTimer();
}

void vltOrganizeHelper::cancelledWithEvent(const kit::TouchEvent& event) {
    if (auto bypass = m_bypassView.lock())
        bypass->touchesCancelled({m_touch}, event);
    else if (m_dragging)
        cleanupDrag();
    clearTimer();
}

// Taps and the hold

void vltOrganizeHelper::selectItem() {
    auto overlay = m_overlay.lock();
    auto grid = overlay ? overlay->albumView() : nullptr;
    if (!grid)
        return;
    if (auto item = grid->itemAtPoint(locationIn(*grid)))
        organizeController()->toggleItem(item);
}

void vltOrganizeHelper::setupTimer() {
    std::weak_ptr<vltOrganizeHelper> helper = weak_from_this();
    // The timer fires once. The weak pointer lets the helper be freed first, and the timer then
    // does nothing.
    m_timer = kit::RunLoop::main().scheduleTimer(holdTime, false, [helper] {
        if (auto held = helper.lock())
            held->beginDrag();
    });
}

void vltOrganizeHelper::clearTimer() {
    m_timer.invalidate();
    m_timer = {};
}

// Dragging

void vltOrganizeHelper::beginDrag() {
    // The timer has already fired, so only its handle is dropped.
    m_timer = {};
    auto overlay = m_overlay.lock();
    auto grid = overlay ? overlay->albumView() : nullptr;
    if (!grid)
        return;
    auto item = grid->itemAtPoint(locationIn(*grid));
    // A hold over empty space starts no drag, and lifting the finger then counts as a tap.
    if (!item)
        return;
    m_dragging = true;
    auto controller = organizeController();
    // The held photo joins the selection before the selection moves into the cluster, so it is
    // dragged even if it was not selected.
    controller->selectItem(item);
    m_clusterLayer = vltClusterLayer::layerAt(screenLocation(), grid->contentOffset().y);
    overlay->layer()->addSublayer(m_clusterLayer);
    std::vector<vltItemPtr> selected = controller->selectedItems();
    controller->deselectAllItems();
    for (const auto& dragged : selected)
        m_clusterLayer->addItem(dragged);
    // dragMoved shifts the overlay by the finger's distance from this point.
    m_startingLocation = screenLocation();
    draggingNow = true;
}

void vltOrganizeHelper::dragMoved() {
    auto overlay = m_overlay.lock();
    if (!overlay)
        return;
    kit::Point finger = screenLocation();
    // The cluster rides on the overlay: one move instead of a new ring layout.
    overlay->setCenter({240 - (m_startingLocation.x - finger.x), 160 - (m_startingLocation.y - finger.y)});
    // Starting at (300, 100) with the finger at (280, 130), the overlay's centre becomes (220,
    // 190). At y 300 the scroll amount is 44 and at y 40 it is −24; between 64 and 256 scrolling
    // stops.
    if (finger.y > scrollBandBottom)
        setScrollAmount(float(finger.y - scrollBandBottom));
    else if (finger.y < scrollBandTop)
        setScrollAmount(float(finger.y - scrollBandTop));
    else
        setScrollAmount(0);
    auto table = overlay->table();
    if (!table)
        return;
    // Over the table, the row under the finger is highlighted as the drop target. Over the grid,
    // any highlighted row is cleared.
    if (finger.x < halfWidth) {
        if (auto row = table->indexPathForRowAtPoint(locationIn(*table)))
            table->selectRow(*row, true);
    } else if (auto selected = table->indexPathForSelectedRow()) {
        table->deselectRow(*selected, false);
    }
}

void vltOrganizeHelper::dragEnded() {
    auto overlay = m_overlay.lock();
    auto table = overlay ? overlay->table() : nullptr;
    // A drop needs the finger lifted over the left half, on a highlighted drop row that has an
    // album. Otherwise the drag only ends and the grid is laid out again.
    if (table && screenLocation().x < halfWidth) {
        auto controller = organizeController();
        auto selected = table->indexPathForSelectedRow();
        auto row = selected ? controller->dataSource().itemAtIndexPath(*selected) : nullptr;
        if (row && row->type() == vltTableItem::dropRow) {
            if (auto target = row->album())
                controller->dropItems(m_clusterLayer->items(), target);
        }
    }
    cleanupDrag();
}

void vltOrganizeHelper::cleanupDrag() {
    // Each dragged icon loses its drag state and transform before the cluster is removed.
    if (m_clusterLayer) {
        for (const auto& item : m_clusterLayer->items()) {
            const auto& icon = vlItemLayers::of(item).iconLayer();
            icon->setDragging(false);
            icon->setTransform(kit::AffineTransform());
        }
        m_clusterLayer->removeFromSuperlayer();
        m_clusterLayer.reset();
    }
    auto overlay = m_overlay.lock();
    if (overlay) {
        if (auto grid = overlay->albumView())
            grid->setNeedsLayout();
        // (240, 160) is the overlay's resting centre, the same point dragMoved offsets from.
        overlay->setCenter({240, 160});
        if (auto table = overlay->table())
            if (auto selected = table->indexPathForSelectedRow())
                table->deselectRow(*selected, false);
    }
    // Stops edge scrolling before both drag flags are cleared.
    setScrollAmount(0);
    m_dragging = false;
    draggingNow = false;
}

// Scrolling near the edges

void vltOrganizeHelper::setScrollAmount(float amount) {
    m_scrollAmount = amount;
    // Zero stops the timer. A nonzero amount starts a repeating 0.05-second timer only if none is
    // running; later calls just change the amount that scroll reads.
    if (amount == 0) {
        m_scrollTimer.invalidate();
        m_scrollTimer = {};
    } else if (!m_scrollTimer.isValid()) {
        std::weak_ptr<vltOrganizeHelper> helper = weak_from_this();
        m_scrollTimer = kit::RunLoop::main().scheduleTimer(scrollInterval, true, [helper] {
            if (auto scrolling = helper.lock())
                scrolling->scroll();
        });
    }
}

void vltOrganizeHelper::scroll() {
    auto overlay = m_overlay.lock();
    if (!overlay)
        return;
    bool overTable = screenLocation().x <= halfWidth;
    std::shared_ptr<kit::ScrollView> target;
    if (overTable)
        target = overlay->table();
    else
        target = overlay->albumView();
    if (!target)
        return;
    auto grid = overlay->albumView();
    // The icons stay put while the grid scrolls under them.
    if (!overTable && grid)
        grid->setSkipLayout(true);
    // An amount of 44 over the grid moves it 22 points each tick, which is 440 points a second.
    double factor = overTable ? 0.4 : 0.5;
    kit::Point offset = target->contentOffset();
    double y = factor * m_scrollAmount + offset.y;
    double low = -target->contentInset().top;
    // The offset stays between minus the top inset and the point where the content's bottom plus
    // its inset meets the 320-point screen. Content too short for that range is not scrolled.
    double high = target->contentSize().height + target->contentInset().bottom - screenHeight;
    if (low < high)
        target->setContentOffset({offset.x, std::clamp(y, low, high)}, false);
    if (grid)
        grid->setSkipLayout(false);
}
