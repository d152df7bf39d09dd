#include "kit/interface/TabBar.h"

#include "kit/graphics/RoundedRect.h"

#include "kit/graphics/Text.h"
#include "kit/interface/Touch.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace kit {

namespace {

constexpr double titleHeight = 12;
constexpr double titleBottomMargin = 2;

} // namespace

TabBar::TabBar() : TabBar(Rect(0, 0, 320, height)) {}

TabBar::TabBar(const Rect& frame) : View(frame) {
    setNeedsDisplay();
}

TabBar::~TabBar() {
    for (const auto& item : m_items)
        item->m_bar = nullptr;
}

void TabBar::setItems(std::vector<std::shared_ptr<TabBarItem>> items) {
    for (const auto& item : m_items)
        item->m_bar = nullptr;
    std::erase(items, nullptr);
    for (const auto& item : items) {
        if (TabBar* other = item->m_bar; other && other != this) {
            auto remaining = other->m_items;
            std::erase(remaining, item);
            other->setItems(std::move(remaining));
        }
        item->m_bar = this;
    }
    m_items = std::move(items);
    if (std::find(m_items.begin(), m_items.end(), m_selectedItem) == m_items.end())
        m_selectedItem = nullptr;
    m_pressed.reset();
    setNeedsDisplay();
}

void TabBar::setSelectedItem(const std::shared_ptr<TabBarItem>& item) {
    if (item && std::find(m_items.begin(), m_items.end(), item) == m_items.end())
        return;
    m_selectedItem = item;
    setNeedsDisplay();
}

void TabBar::setDrawsBackground(bool draws) {
    m_drawsBackground = draws;
    setNeedsDisplay();
}

void TabBar::draw(cairo_t* cairo, const Rect&) {
    if (m_drawsBackground)
        drawBackground(cairo);
    for (std::size_t index = 0; index < m_items.size(); ++index)
        drawTab(cairo, *m_items[index], tabRect(index));
}

void TabBar::touchesBegan(const TouchSet& touches, const TouchEvent&) {
    m_pressed = indexAt(touches.front()->locationInView(this));
}

void TabBar::touchesEnded(const TouchSet& touches, const TouchEvent&) {
    std::optional<std::size_t> pressed = m_pressed;
    m_pressed.reset();
    if (!pressed || indexAt(touches.front()->locationInView(this)) != pressed)
        return;
    std::shared_ptr<TabBarItem> item = m_items[*pressed];
    if (!item->isEnabled())
        return;
    setSelectedItem(item);
    if (m_delegate)
        m_delegate->didSelectItem(*this, *item);
}

void TabBar::touchesCancelled(const TouchSet&, const TouchEvent&) {
    m_pressed.reset();
}

std::optional<std::size_t> TabBar::indexAt(Point point) const {
    Rect area = bounds();
    if (m_items.empty() || !area.contains(point))
        return std::nullopt;
    auto index = std::size_t((point.x - area.minX()) / area.size.width * double(m_items.size()));
    return std::min(index, m_items.size() - 1);
}

Rect TabBar::tabRect(std::size_t index) const {
    Rect area = bounds();
    double width = area.size.width / double(m_items.size());
    return Rect(area.minX() + width * double(index), area.minY(), width, area.size.height);
}

void TabBar::drawBackground(cairo_t* cairo) const {
    Rect area = bounds();
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, area.minY(), 0, area.maxY());
    cairo_pattern_add_color_stop_rgb(gradient, 0, 0.22, 0.22, 0.22);
    cairo_pattern_add_color_stop_rgb(gradient, 0.5, 0.1, 0.1, 0.1);
    cairo_pattern_add_color_stop_rgb(gradient, 0.5, 0.02, 0.02, 0.02);
    cairo_pattern_add_color_stop_rgb(gradient, 1, 0, 0, 0);
    cairo_set_source(cairo, gradient);
    cairo_rectangle(cairo, area.minX(), area.minY(), area.size.width, area.size.height);
    cairo_fill(cairo);
    cairo_pattern_destroy(gradient);
}

void TabBar::drawTab(cairo_t* cairo, const TabBarItem& item, const Rect& tab) const {
    bool selected = m_selectedItem.get() == &item;
    if (selected) {
        cairo_new_path(cairo);
        addRoundedRect(cairo, Rect(tab.minX() + 2, tab.minY() + 2, tab.size.width - 4, tab.size.height - 4),
                       4);
        cairo_set_source_rgba(cairo, 1, 1, 1, 0.18);
        cairo_fill(cairo);
    }
    double opacity = (selected ? 1 : 0.5) * (item.isEnabled() ? 1 : 0.4);
    Rect titleBox(tab.minX(), tab.maxY() - titleBottomMargin - titleHeight, tab.size.width, titleHeight);
    if (const PicturePtr& image = item.image()) {
        Size size = image->size();
        double room = titleBox.minY() - tab.minY();
        cairo_set_source_surface(cairo, image->surface(), std::round(tab.midX() - size.width / 2),
                                 std::round(tab.minY() + (room - size.height) / 2));
        cairo_paint_with_alpha(cairo, opacity);
    }
    TextStyle style;
    style.font = Font::boldSystem(10);
    style.color = Color{1, 1, 1, opacity};
    style.alignment = TextAlignment::center;
    style.verticalAlignment = VerticalAlignment::center;
    style.lineBreakMode = LineBreakMode::truncateTail;
    style.maximumLines = 1;
    drawText(cairo, item.title(), titleBox, style);
}

} // namespace kit
