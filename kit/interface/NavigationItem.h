#pragma once

#include "kit/interface/BarButtonItem.h"
#include "kit/interface/View.h"

#include <memory>
#include <string>

namespace kit {

class NavigationBar;

/// What a navigation bar shows while a screen is on top: its title (or a view in its place) and the
/// buttons at either side. A bar shows changes at once. An item is in one bar at a time.
class NavigationItem {
public:
    NavigationItem() = default;
    explicit NavigationItem(std::string title) : m_title(std::move(title)) {}
    NavigationItem(const NavigationItem&) = delete;
    NavigationItem& operator=(const NavigationItem&) = delete;

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    /// Shown centred in place of the title, at its own size.
    const std::shared_ptr<View>& titleView() const { return m_titleView; }
    void setTitleView(std::shared_ptr<View> view);

    /// Shown at the left in place of the back button.
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return m_leftItem; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return m_rightItem; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    /// Only its title counts: the back button of the item pushed above this one bears it.
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return m_backItem; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    /// The back button's title over this item: the back bar button item's title, or else the title.
    std::string backTitle() const;

    /// Whether the bar leaves out the back button while this item is on top.
    bool hidesBackButton() const { return m_hidesBackButton; }
    void setHidesBackButton(bool hides);

private:
    friend class NavigationBar;

    void changed();

    std::string m_title;
    std::shared_ptr<View> m_titleView;
    std::shared_ptr<BarButtonItem> m_leftItem;
    std::shared_ptr<BarButtonItem> m_rightItem;
    std::shared_ptr<BarButtonItem> m_backItem;
    bool m_hidesBackButton = false;
    /// The bar that holds the item; it clears this when the item leaves it.
    NavigationBar* m_bar = nullptr;
};

} // namespace kit
