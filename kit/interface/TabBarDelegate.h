#pragma once

namespace kit {

class TabBar;
class TabBarItem;

/// Hears which tab the user picks; does nothing unless overridden.
class TabBarDelegate {
public:
    virtual ~TabBarDelegate() = default;

    /// A tap selected item; told on every tap of an enabled tab, the selected one too.
    virtual void didSelectItem(TabBar&, TabBarItem&) {}
};

} // namespace kit
