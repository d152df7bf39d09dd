#include "kit/interface/TabBarItem.h"

#include "kit/interface/TabBar.h"

namespace kit {

void TabBarItem::setTitle(const std::string& title) {
    m_title = title;
    changed();
}

void TabBarItem::setImage(PicturePtr image) {
    m_image = std::move(image);
    changed();
}

void TabBarItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    changed();
}

void TabBarItem::changed() {
    if (m_bar)
        m_bar->setNeedsDisplay();
}

} // namespace kit
