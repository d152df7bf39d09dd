#include "kit/interface/NavigationItem.h"

#include "kit/interface/NavigationBar.h"

namespace kit {

void NavigationItem::setTitle(const std::string& title) {
    m_title = title;
    changed();
}

void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    m_titleView = std::move(view);
    changed();
}

void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    m_leftItem = std::move(item);
    changed();
}

void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    m_rightItem = std::move(item);
    changed();
}

void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    m_backItem = std::move(item);
    changed();
}

std::string NavigationItem::backTitle() const {
    return m_backItem ? m_backItem->title() : m_title;
}

void NavigationItem::setHidesBackButton(bool hides) {
    m_hidesBackButton = hides;
    changed();
}

void NavigationItem::changed() {
    if (m_bar)
        m_bar->showTopItem();
}

} // namespace kit
