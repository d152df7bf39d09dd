#pragma once

#include "kit/interface/BarButtonItem.h"
#include "kit/interface/TabBarDelegate.h"
#include "kit/interface/TabBarItem.h"
#include "library/vltAlbum.h"
#include "ui/vlSplitViewController.h"
#include "ui/vltAlbumOptions.h"

#include <array>
#include <memory>
#include <string>

class vlAlbumView;
class vlProcessController;
class vlTabs;
class vlView;
class vltOpenView;

/// The album screen: the album grid on the right and, on the left, the panel of the tab chosen at the
/// right of the navigation bar: the selected photo, the album's options, or organizing. The trash can
/// only be organized.
class vlAlbumViewController : public vlSplitViewController,
                              public kit::TabBarDelegate,
                              public vltAlbumOptionsHost {
public:
    /// The tags of the three tabs.
    enum Tab { photoTab = 0, optionsTab = 1, organizeTab = 2 };

    vlAlbumViewController();

    std::string className() const override { return "vlAlbumViewController"; }

    vltAlbumPtr album() const { return m_album.lock(); }
    /// Shows the album: its name as title, its photos in the grid, its first photo (unless the current
    /// one is in it) on the left.
    void setAlbum(const vltAlbumPtr& album);
    /// Whether the photo tab is chosen: only there do taps on the grid select and open.
    bool viewMode() const { return m_mode == photoTab; }
    /// The tag of the tab chosen last.
    int mode() const { return m_mode; }

    /// Makes the item current and pushes the edit screen on it (made on first use).
    void openItem(const vltItemPtr& item, bool animated = true);
    const std::shared_ptr<vlProcessController>& processController() const { return m_processController; }
    void setProcessController(std::shared_ptr<vlProcessController> controller);

    const std::shared_ptr<vlTabs>& tabs() const { return m_tabs; }
    const std::shared_ptr<kit::TabBarItem>& tab(Tab tag) const { return m_tabItems[tag]; }
    const std::shared_ptr<vltOpenView>& openView() const { return m_openView; }
    /// The grid, made with the screen's view.
    std::shared_ptr<vlAlbumView> grid();
    /// Shows the open panel over the photo, or hides it while the album has no photo.
    void showOpenView(bool shown);

    /// The three tabs, the first selected, wrapped in one bar button.
    std::shared_ptr<kit::BarButtonItem> rightBarButtonItem() override;
    /// Slides the chosen tab's panel into the left half.
    void didSelectItem(kit::TabBar& tabBar, kit::TabBarItem& item) override;

    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void viewDidDisappear(bool animated) override;

    void albumItemsChanged() override;
    void setAlbumTitle(const std::string& name) override { setTitle(name); }

protected:
    void loadView() override;
    void viewDidLoad() override;

private:
    /// A left-half panel and the controller that hears of its coming and going (none for the photo).
    struct Panel {
        std::shared_ptr<kit::View> view;
        std::shared_ptr<vlViewController> controller;
    };

    bool showsTrash() const;
    void buildPanels();
    vlViewController* panelController(int tag) const;
    /// Places the open panel over the photo, centred in the left half, 20 points above the bottom.
    void placeOpenView();

    std::weak_ptr<vltAlbum> m_album;
    std::shared_ptr<vlProcessController> m_processController;
    std::shared_ptr<vlTabs> m_tabs;
    std::array<std::shared_ptr<kit::TabBarItem>, 3> m_tabItems;
    std::shared_ptr<kit::BarButtonItem> m_tabsItem;
    std::shared_ptr<vltOpenView> m_openView;
    std::vector<Panel> m_panels;
    int m_oldTag = photoTab;
    int m_mode = photoTab;
    int m_nonTrashMode = photoTab;
};
