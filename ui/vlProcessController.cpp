/*
 * Runs the photo editing screen: three panels (adjust, crop and send) in one clipping transition
 * area, chosen by a tab control shown as the bar's right button. The constructor builds the tabs
 * and every panel before the view loads, and loadView only hands over the area. Tab changes tell
 * the leaving and coming panel controllers about the change, the "did" calls after a delay. The
 * screen's own appear and disappear calls go on to the current panel controller, fade the split
 * view's open view, and watch the item so the adjust column is disabled while its cropped image is
 * missing.
 */
#include "ui/vlProcessController.h"

#include "kit/foundation/Log.h"
#include "kit/foundation/RunLoop.h"
#include "kit/interface/TabBarItem.h"
#include "library/vltItem.h"
#include "ui/vlCanvasController.h"
#include "ui/vlCropController.h"
#include "ui/vlItemController.h"
#include "ui/vlProcessView.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlSubTransitionView.h"
#include "ui/vlTabs.h"
#include "ui/vlTransferViewController.h"
#include "ui/vlView.h"
#include "ui/vltSendController.h"

namespace {

const kit::Rect panelFrame(0, 0, 240, 320);
/// Any name slides: only whether there is a transition matters.
const std::string slide = "";
/// The column of a photo that cannot be edited stays in sight, faded.
constexpr double refusedColumnAlpha = 0.4;

} // namespace

vlProcessController::vlProcessController() : m_tabs(std::make_shared<vlTabs>(kit::Rect(0, 0, 150, 44))) {
    // Each tab's tag is the index of its panel, which didSelectItem uses directly to pick the
    // panel to show.
    m_tabs->setItems({std::make_shared<kit::TabBarItem>("Adjust", nullptr, adjustPanel),
                      std::make_shared<kit::TabBarItem>("Crop", nullptr, cropPanel),
                      std::make_shared<kit::TabBarItem>("Send", nullptr, sendPanel)});
    // Adjust starts selected, which matches the title and the panel that makePanels shows.
    m_tabs->setSelectedItem(m_tabs->items().front());
    m_tabs->setDelegate(this);
    setTitle("Adjust");
    makePanels();
}

void vlProcessController::setOpenView(std::shared_ptr<vltOpenView> openView) {
    m_openView = std::move(openView);
}

std::shared_ptr<kit::BarButtonItem> vlProcessController::rightBarButtonItem() {
    if (!m_tabsItem)
        m_tabsItem = kit::BarButtonItem::withCustomView(m_tabs);
    return m_tabsItem;
}

// The panels

void vlProcessController::makePanels() {
    m_transitionView = std::make_shared<vlSubTransitionView>(panelFrame);
    m_transitionView->setClipsToBounds(true);
    for (auto& panel : m_panels)
        panel = std::make_shared<vlView>(panelFrame);
    m_processView = vlProcessView::processView(panelFrame);
    m_panels[adjustPanel]->addSubview(m_processView);
    m_panels[adjustPanel]->setMultipleTouchEnabled(true);
    // Shown now rather than when the view loads, which is in the middle of the push: a change in a
    // transition area tells the navigation that its own change is over.
    m_transitionView->setView(m_panels[adjustPanel]);
    // The crop and send panels hold shared controllers' views. Only these two get a panel
    // controller here, and the tab change skips a missing one.
    const auto& crop = vlCropController::controller();
    m_panels[cropPanel]->addSubview(crop->view());
    setPanelController(cropPanel, crop);
    const auto& send = vltSendController::controller();
    m_panels[sendPanel]->addSubview(send->table());
    setPanelController(sendPanel, send);
    // Over every panel, whichever slides in: panels go in beneath the area's other views.
    auto& transfers = vlTransferViewController::controller();
    transfers.update();
    m_transitionView->addSubview(transfers.view());
}

void vlProcessController::loadView() {
    setView(m_transitionView);
}

void vlProcessController::setPanelController(Panel tag, std::shared_ptr<vlCanvasController> controller) {
    m_panelControllers[tag] = std::move(controller);
}

std::shared_ptr<vlCanvasController> vlProcessController::panelController(Panel tag) const {
    return m_panelControllers[tag];
}

void vlProcessController::didSelectItem(kit::TabBar&, kit::TabBarItem& item) {
    // A tag out of range, or a tap on the tab already shown, does nothing.
    if (item.tag() < adjustPanel || item.tag() > sendPanel || item.tag() == m_oldTag)
        return;
    auto tag = Panel(item.tag());
    auto leaving = currentController();
    auto coming = panelController(tag);
    if (leaving)
        leaving->viewWillDisappear(true);
    if (coming)
        coming->viewWillAppear(true);
    // The flag is true when the new tag is lower, so moving to a tab on the left slides the other
    // way.
    m_transitionView->setView(m_panels[tag], slide, tag < m_oldTag);
    // Told once the slide has mostly run, whatever changes come meanwhile.
    kit::RunLoop::main().scheduleTimer(didMessageDelay, false, [leaving, coming] {
        if (leaving)
            leaving->viewDidDisappear(true);
        if (coming)
            coming->viewDidAppear(true);
    });
    // It is recorded after the slide starts, because the direction and the same-tab check both
    // compare against it.
    m_oldTag = tag;
    setTitle(item.title());
}

// Appearing and leaving

void vlProcessController::viewWillAppear(bool animated) {
    if (auto controller = currentController())
        controller->viewWillAppear(animated);
    // The open view over the photo is hidden while this screen is up, and viewWillDisappear shows
    // it again.
    setOpenViewOpacity(0);
    // The observer is held while the screen is shown and reset in viewDidDisappear. The check
    // below also runs once now for the item already loaded.
    m_itemObserver =
        kit::ScopedObserver("itemChanged", [this](const kit::Notification&) { refuseEditsIfUnreadable(); });
    refuseEditsIfUnreadable();
}

void vlProcessController::viewDidAppear(bool animated) {
    if (auto controller = currentController())
        controller->viewDidAppear(animated);
    auto item = vlItemController::controller().item();
    // Only an animated appearance sets the item up, while viewDidDisappear cleans it up whatever
    // the flag.
    if (animated && item)
        item->setup();
}

void vlProcessController::viewWillDisappear(bool animated) {
    if (auto controller = currentController())
        controller->viewWillDisappear(animated);
    setOpenViewOpacity(1);
}

void vlProcessController::viewDidDisappear(bool animated) {
    if (auto controller = currentController())
        controller->viewDidDisappear(animated);
    m_itemObserver.reset();
    if (auto item = vlItemController::controller().item())
        item->cleanup();
}

void vlProcessController::setOpenViewOpacity(double opacity) {
    if (const auto& openView = vlSplitImageView::view()->openView())
        openView->setAlpha(opacity);
}

void vlProcessController::refuseEditsIfUnreadable() {
    auto item = vlItemController::controller().item();
    // The photo fitted to the screen is what every render starts from; without it nothing can be edited.
    bool editable = !item || item->croppedImage() != nullptr;
    m_processView->setUserInteractionEnabled(editable);
    m_processView->setAlpha(editable ? 1 : refusedColumnAlpha);
    // An unreadable item is logged once: m_refusedItem remembers the last item refused, so
    // repeated checks of it stay quiet.
    if (!editable && item != m_refusedItem.lock())
        kit::log("ERROR: " + item->ID() + " cannot be edited: its photo cannot be read");
    // It is cleared whenever the item is editable, so an item refused again later is logged again.
    m_refusedItem = editable ? nullptr : item;
}

// Keys

bool vlProcessController::keyDown(const std::string& name) {
    // Only the left and right keys are taken; any other key is answered false, as not handled.
    if (name != "left" && name != "right")
        return false;
    vlSplitImageView::view()->pageBy(name == "left" ? -1 : 1);
    return true;
}
