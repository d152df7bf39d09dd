/*
 * Runs the album screen: it owns the grid, the three tabs in the navigation bar and the open
 * panel, and switches the panel on the left as tabs are chosen. setAlbum passes the album to the
 * grid and the shared item controller, and for the trash leaves only Organize enabled. Appearing
 * forces the trash onto Organize and places the open panel over the photo strip; disappearing may
 * restore a tab and clears the grid. Panels are built on the first tab choice, and the current
 * panel's controller gets the screen's appearance calls.
 */
#include "ui/vlAlbumViewController.h"

#include "kit/foundation/Log.h"
#include "library/vltTrash.h"
#include "ui/vlAlbumView.h"
#include "ui/vlItemController.h"
#include "ui/vlLeftSubTransitionView.h"
#include "ui/vlNavigation.h"
#include "ui/vlProcessController.h"
#include "ui/vlSplitImageView.h"
#include "ui/vlTabs.h"
#include "ui/vlView.h"
#include "ui/vltOpenView.h"
#include "ui/vltOrganizeController.h"

namespace {

// The span the open panel is centred in, counted from the strip's content offset.
constexpr double halfWidth = 240;
/// The open panel's distance from the bottom of the 320-point screen.
constexpr double openViewBottom = 300;

} // namespace

vlAlbumViewController::vlAlbumViewController()
    : m_tabs(std::make_shared<vlTabs>(kit::Rect(0, 0, 180, 44))),
      m_openView(std::make_shared<vltOpenView>()) {
    // Each tag doubles as an index into m_tabItems and, through panelController, into m_panels,
    // which buildPanels lists in the same order.
    m_tabItems = {std::make_shared<kit::TabBarItem>("Photo", nullptr, photoTab),
                  std::make_shared<kit::TabBarItem>("Options", nullptr, optionsTab),
                  std::make_shared<kit::TabBarItem>("Organize", nullptr, organizeTab)};
    m_tabs->setItems({m_tabItems.begin(), m_tabItems.end()});
    m_tabs->setSelectedItem(m_tabItems[photoTab]);
    m_tabs->setDelegate(this);
}

void vlAlbumViewController::loadView() {
    setView(vlAlbumView::create());
}

void vlAlbumViewController::viewDidLoad() {
    // shared_from_this needs this controller to be owned by a shared_ptr by the time its view
    // loads.
    auto self = std::static_pointer_cast<vlAlbumViewController>(shared_from_this());
    grid()->setController(self);
    m_openView->setAlbumController(self);
    vltAlbumOptions::controller()->setHost(std::static_pointer_cast<vltAlbumOptionsHost>(self));
}

std::shared_ptr<vlAlbumView> vlAlbumViewController::grid() {
    return std::static_pointer_cast<vlAlbumView>(view());
}

void vlAlbumViewController::setAlbum(const vltAlbumPtr& album) {
    // Set first, as grid->setController reads the album back from this controller.
    m_album = album;
    if (album)
        setTitle(album->name());
    auto grid = this->grid();
    grid->setController(std::static_pointer_cast<vlAlbumViewController>(shared_from_this()));
    vlItemController::controller().setAlbum(album);
    grid->setNeedsLayout();
    // In the trash only Organize stays enabled; any other album enables Photo and Options again.
    bool organizeOnly = showsTrash();
    m_tabItems[photoTab]->setEnabled(!organizeOnly);
    m_tabItems[optionsTab]->setEnabled(!organizeOnly);
}

bool vlAlbumViewController::showsTrash() const {
    auto album = this->album();
    return album && album == std::static_pointer_cast<vltAlbum>(vltTrash::trash());
}

void vlAlbumViewController::openItem(const vltItemPtr& item, bool animated) {
    if (!item)
        return;
    vlItemController::controller().setItem(item);
    // Made once and reused for every item opened, unless setProcessController replaced it.
    if (!m_processController) {
        m_processController = std::make_shared<vlProcessController>();
        m_processController->setOpenView(m_openView);
    }
    // Falls back to the shared navigation; with neither, the item is still made current but
    // nothing is pushed.
    vlNavigation* navigation = navigationController();
    if (!navigation)
        navigation = vlNavigation::navigation().get();
    if (navigation)
        navigation->pushViewController(m_processController, animated);
}

void vlAlbumViewController::setProcessController(std::shared_ptr<vlProcessController> controller) {
    m_processController = std::move(controller);
}

void vlAlbumViewController::showOpenView(bool shown) {
    m_openView->setHidden(!shown);
}

void vlAlbumViewController::placeOpenView() {
    kit::Size size = m_openView->bounds().size;
    // The photo view scrolls through the album's photos: the panel goes over the one shown.
    double shownX = vlSplitImageView::view()->contentOffset().x;
    // A 200 x 40 panel with the strip at offset 480 goes to (500, 260): centred in 240 points, its
    // bottom at 300.
    m_openView->setFrame(
        {shownX + (halfWidth - size.width) * 0.5, openViewBottom - size.height, size.width, size.height});
}

std::shared_ptr<kit::BarButtonItem> vlAlbumViewController::rightBarButtonItem() {
    if (!m_tabsItem) {
        // The trash has chosen its organize tab by now: the tab selected at first is the photo's.
        m_tabsItem = kit::BarButtonItem::withCustomView(m_tabs);
    }
    return m_tabsItem;
}

// Tabs

void vlAlbumViewController::buildPanels() {
    if (!m_panels.empty())
        return;
    auto options = vltAlbumOptions::controller();
    auto organize = vltOrganizeController::controller();
    organize->setAlbumViewController(std::static_pointer_cast<vlViewController>(shared_from_this()));
    organize->setAlbumView(grid());
    // The first panel has no controller, so panelController gives null for it and that panel gets
    // no appearance calls.
    m_panels = {
        {vlSplitImageView::view(), nullptr}, {options->view(), options}, {organize->view(), organize}};
}

vlViewController* vlAlbumViewController::panelController(int tag) const {
    // Any tag outside m_panels, as before buildPanels has run, gives null.
    return tag >= 0 && std::size_t(tag) < m_panels.size() ? m_panels[std::size_t(tag)].controller.get()
                                                          : nullptr;
}

void vlAlbumViewController::didSelectItem(kit::TabBar&, kit::TabBarItem& item) {
    buildPanels();
    // m_mode takes the tag even when the switch below is skipped; choosing the shown tab again
    // does nothing.
    m_mode = item.tag();
    if (m_mode == m_oldTag || std::size_t(m_mode) >= m_panels.size())
        return;
    // The left area lies over the photo in the split view, which must exist first.
    vlSplitViewController::splitView();
    const auto& left = vlLeftSubTransitionView::sharedView();
    vlViewController* leaving = panelController(m_oldTag);
    vlViewController* coming = panelController(m_mode);
    // The leaving and coming panels get their will calls before the view changes and their did
    // calls after.
    if (leaving)
        leaving->viewWillDisappear(true);
    if (coming)
        coming->viewWillAppear(true);
    // A tab further left slides its panel in from the left.
    left->setView(m_panels[std::size_t(m_mode)].view, std::string(), m_mode < m_oldTag);
    if (leaving)
        leaving->viewDidDisappear(true);
    if (coming)
        coming->viewDidAppear(true);
    // The appearance forwarding and the next switch read the panel recorded here.
    m_oldTag = m_mode;
}

void vlAlbumViewController::albumItemsChanged() {
    grid()->setNeedsLayout();
}

// Life cycle

void vlAlbumViewController::viewWillAppear(bool animated) {
    // The tab other albums used is kept in m_nonTrashMode, and didSelectItem is called here to
    // switch the panel to Organize.
    if (showsTrash()) {
        m_nonTrashMode = m_mode;
        m_tabs->setSelectedItem(m_tabItems[organizeTab]);
        didSelectItem(*m_tabs, *m_tabItems[organizeTab]);
    }
    vlSplitImageView::view()->addSubview(m_openView);
    // The strip keeps the panel over the photo it shows.
    vlSplitImageView::view()->setOpenView(m_openView);
    placeOpenView();
    // Photos may have left the album while the edit screen covered this one.
    grid()->setNeedsLayout();
    // Forwarded after any switch above, so the panel now shown receives it.
    if (auto* controller = panelController(m_oldTag))
        controller->viewWillAppear(animated);
}

void vlAlbumViewController::viewDidAppear(bool animated) {
    if (auto* controller = panelController(m_oldTag))
        controller->viewDidAppear(animated);
}

void vlAlbumViewController::viewWillDisappear(bool animated) {
    kit::log("view will disappear!");
    if (auto* controller = panelController(m_oldTag))
        controller->viewWillDisappear(animated);
}

void vlAlbumViewController::viewDidDisappear(bool animated) {
    // When the saved tab differs from the current one, a saved Photo restores Photo and any other
    // restores Options.
    if (showsTrash() && m_nonTrashMode != m_mode) {
        auto restored = m_tabItems[m_nonTrashMode != photoTab ? optionsTab : photoTab];
        m_tabs->setSelectedItem(restored);
        didSelectItem(*m_tabs, *restored);
    }
    // The grid also forgets its album, so its layout does nothing until setController gives it one
    // again, as setAlbum does.
    grid()->clearOldItems();
    if (auto* controller = panelController(m_oldTag))
        controller->viewDidDisappear(animated);
}
