#pragma once

#include "kit/interface/TabBarDelegate.h"
#include "ui/vlSplitViewController.h"

#include <memory>

class vlTabs;
class vltOpenView;

/// The edit screen: the current album's photos as a strip on the left and, on the right, the adjust,
/// crop or send panel chosen by the tabs at the right of the navigation bar.
class vlProcessController : public vlSplitViewController, public kit::TabBarDelegate {
public:
    vlProcessController();

    /// The album browser's open panel, which the photo strip keeps centred under the photo.
    const std::shared_ptr<vltOpenView>& openView() const { return m_openView; }
    void setOpenView(std::shared_ptr<vltOpenView> openView);

    /// The three tabs (tags 0 adjust, 1 crop, 2 send), the first selected.
    const std::shared_ptr<vlTabs>& tabs() const { return m_tabs; }
    /// Shows the panel of the item's tag.
    void didSelectItem(kit::TabBar& tabBar, kit::TabBarItem& item) override;

private:
    std::shared_ptr<vltOpenView> m_openView;
    std::shared_ptr<vlTabs> m_tabs;
};
