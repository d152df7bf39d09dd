#pragma once

#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/TabBarDelegate.h"
#include "library/vltAlbum.h"
#include "ui/vlSplitViewController.h"

#include <array>
#include <memory>

class vlCanvasController;
class vlProcessView;
class vlSubTransitionView;
class vlTabs;
class vlView;
class vltOpenView;

/// The edit screen: the current album's photos as a strip on the left and, on the right, the adjust,
/// crop or send panel chosen by the tabs at the right of the navigation bar. Entering it prepares the
/// current photo for editing; leaving it rewrites the renditions its edits made stale.
class vlProcessController : public vlSplitViewController, public kit::TabBarDelegate {
public:
    /// The panels' tags, in tab order.
    enum Panel { adjustPanel = 0, cropPanel = 1, sendPanel = 2 };
    /// The did-messages of a tab change follow the will-messages after this long.
    static constexpr double didMessageDelay = 0.2;

    vlProcessController();

    std::string className() const override { return "vlProcessController"; }

    /// The album browser's open panel, which the photo strip keeps centred under the photo.
    const std::shared_ptr<vltOpenView>& openView() const { return m_openView; }
    void setOpenView(std::shared_ptr<vltOpenView> openView);

    /// The three tabs (tags 0 adjust, 1 crop, 2 send), the first selected.
    const std::shared_ptr<vlTabs>& tabs() const { return m_tabs; }
    /// Shows the panel of the item's tag: the old panel slides out and the new one in, from the left
    /// when its tab lies further left; the screen takes the tab's title. The tab shown does nothing.
    void didSelectItem(kit::TabBar& tabBar, kit::TabBarItem& item) override;
    /// The bar button that carries the tabs, made on first request.
    std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() override;

    /// The panel of a tag; the adjust panel holds the inspector column.
    const std::shared_ptr<vlView>& panel(Panel tag) const { return m_panels[tag]; }
    const std::shared_ptr<vlProcessView>& processView() const { return m_processView; }
    /// The area the panels slide in: the screen's view.
    const std::shared_ptr<vlSubTransitionView>& transitionView() const { return m_transitionView; }
    /// The tag of the panel shown.
    Panel shownPanel() const { return m_oldTag; }

    /// The controller told when its panel comes and goes (the crop panel's fills its panel); none
    /// for a panel that needs no telling.
    void setPanelController(Panel tag, std::shared_ptr<vlCanvasController> controller);
    std::shared_ptr<vlCanvasController> panelController(Panel tag) const;
    /// The shown panel's controller.
    std::shared_ptr<vlCanvasController> currentController() const { return panelController(m_oldTag); }

    /// Left and Right page the photo strip to the previous or next photo.
    bool keyDown(const std::string& name) override;

    void viewWillAppear(bool animated) override;
    /// When animated, the current photo prepares its editing.
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    /// The current photo's stale renditions are written, so the grid and the home screen show the edit.
    void viewDidDisappear(bool animated) override;

protected:
    void loadView() override;

private:
    void makePanels();
    /// The open view as the strip holds it (the album browser gives both the same one).
    static void setOpenViewOpacity(double opacity);
    /// A photo that cannot be read is shown but not edited: the column is turned off, with a log line.
    void refuseEditsIfUnreadable();

    std::shared_ptr<vltOpenView> m_openView;
    std::shared_ptr<vlTabs> m_tabs;
    std::shared_ptr<kit::BarButtonItem> m_tabsItem;
    std::shared_ptr<vlSubTransitionView> m_transitionView;
    std::shared_ptr<vlProcessView> m_processView;
    std::array<std::shared_ptr<vlView>, 3> m_panels;
    std::array<std::shared_ptr<vlCanvasController>, 3> m_panelControllers;
    Panel m_oldTag = adjustPanel;
    /// Follows the photos paged to while the screen is shown.
    kit::ScopedObserver m_itemObserver;
    /// The photo last refused, said once.
    std::weak_ptr<vltItem> m_refusedItem;
};
