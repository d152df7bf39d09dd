#pragma once

#include "kit/graphics/Picture.h"

#include <string>

namespace kit {

class TabBar;

/// One tab of a tab bar: an image above a title. The bar shows changes at once. An item is in one
/// bar at a time.
class TabBarItem {
public:
    TabBarItem() = default;
    TabBarItem(std::string title, PicturePtr image, int tag)
        : m_title(std::move(title)), m_image(std::move(image)), m_tag(tag) {}
    TabBarItem(const TabBarItem&) = delete;
    TabBarItem& operator=(const TabBarItem&) = delete;

    const std::string& title() const { return m_title; }
    void setTitle(const std::string& title);
    const PicturePtr& image() const { return m_image; }
    void setImage(PicturePtr image);
    /// Identifies the tab to whoever handles the selection.
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }
    /// A disabled tab is drawn faded and ignores taps.
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled);

private:
    friend class TabBar;

    void changed();

    std::string m_title;
    PicturePtr m_image;
    int m_tag = 0;
    bool m_enabled = true;
    /// The bar that holds the item; it clears this when the item leaves it.
    TabBar* m_bar = nullptr;
};

} // namespace kit
