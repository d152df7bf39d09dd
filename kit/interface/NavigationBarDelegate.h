#pragma once

namespace kit {

class NavigationBar;
class NavigationItem;

/// Decides and hears about items leaving a navigation bar; every operation does nothing (and allows
/// the pop) unless overridden.
class NavigationBarDelegate {
public:
    virtual ~NavigationBarDelegate() = default;

    /// Asked before the top item is popped, by a tap on the back button or by popItem; false keeps it.
    virtual bool shouldPopItem(NavigationBar&, NavigationItem&) { return true; }
    /// The item was popped.
    virtual void didPopItem(NavigationBar&, NavigationItem&) {}
};

} // namespace kit
