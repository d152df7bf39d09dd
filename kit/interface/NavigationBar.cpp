#include "kit/interface/NavigationBar.h"

#include "kit/compositing/Layer.h"
#include "kit/compositing/Transition.h"
#include "kit/foundation/ClosureTarget.h"
#include "kit/foundation/Log.h"

#include <algorithm>
#include <cairo.h>

namespace kit {

namespace {

constexpr double sideMargin = 5;
/// Room kept between the title and the buttons.
constexpr double titleGap = 8;
constexpr double slideDuration = 0.3;

Color mix(const Color& color, const Color& other, double amount) {
    return Color{color.red + (other.red - color.red) * amount,
                 color.green + (other.green - color.green) * amount,
                 color.blue + (other.blue - color.blue) * amount, color.alpha};
}

void addStop(cairo_pattern_t* pattern, double offset, const Color& color) {
    cairo_pattern_add_color_stop_rgba(pattern, offset, color.red, color.green, color.blue, color.alpha);
}

} // namespace

NavigationBar::NavigationBar() : NavigationBar(Rect(0, 0, 480, height)) {}

NavigationBar::NavigationBar(const Rect& frame)
    : View(frame), m_backAction(ClosureTarget::make("back", [this] { popItem(true); })) {
    m_titleLabel->setFont(Font::boldSystem(20));
    m_titleLabel->setTextColor(Color{1, 1, 1, 1});
    m_titleLabel->setShadowColor(Color{0, 0, 0, 0.6});
    m_titleLabel->setShadowOffset(Size{0, -1});
    m_titleLabel->setTextAlignment(TextAlignment::center);
    m_backButton->setStyle(BarButtonItem::Style::back);
    m_backButton->setAction(m_backAction, "back");
    setNeedsDisplay();
}

NavigationBar::~NavigationBar() {
    for (const auto& item : m_items)
        item->m_bar = nullptr;
}

void NavigationBar::setStyle(Style style) {
    m_style = style;
    setNeedsDisplay();
}

void NavigationBar::setTintColor(std::optional<Color> color) {
    m_tintColor = color;
    setNeedsDisplay();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const {
    return m_items.empty() ? nullptr : m_items.back();
}

std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return m_items.size() < 2 ? nullptr : m_items[m_items.size() - 2];
}

void NavigationBar::pushItem(std::shared_ptr<NavigationItem> item, bool animated) {
    if (!item || item->m_bar) {
        log("NavigationBar: refused to push an item that is missing or already in a bar");
        return;
    }
    if (animated)
        slide(true);
    item->m_bar = this;
    m_items.push_back(std::move(item));
    showTopItem();
}

std::shared_ptr<NavigationItem> NavigationBar::popItem(bool animated) {
    std::shared_ptr<NavigationItem> top = topItem();
    if (!top || (m_delegate && !m_delegate->shouldPopItem(*this, *top)))
        return nullptr;
    // The delegate may have changed the stack while it was asked.
    if (top != topItem())
        return nullptr;
    if (animated)
        slide(false);
    m_items.pop_back();
    top->m_bar = nullptr;
    showTopItem();
    if (m_delegate)
        m_delegate->didPopItem(*this, *top);
    return top;
}

Size NavigationBar::sizeThatFits(Size size) const {
    return Size{size.width, height};
}

void NavigationBar::draw(cairo_t* cairo, const Rect&) {
    // The gloss spans the whole height whatever part is redrawn.
    Rect rect = bounds();
    Color base = barColor();
    Color white{1, 1, 1, base.alpha}, black{0, 0, 0, base.alpha};
    cairo_pattern_t* gloss = cairo_pattern_create_linear(0, rect.minY(), 0, rect.maxY());
    addStop(gloss, 0, mix(base, white, 0.3));
    addStop(gloss, 0.5, mix(base, white, 0.1));
    addStop(gloss, 0.5, base);
    addStop(gloss, 1, mix(base, black, 0.3));
    cairo_set_source(cairo, gloss);
    cairo_rectangle(cairo, rect.minX(), rect.minY(), rect.size.width, rect.size.height);
    cairo_fill(cairo);
    cairo_pattern_destroy(gloss);
    cairo_set_source_rgba(cairo, 0, 0, 0, 0.8);
    cairo_rectangle(cairo, rect.minX(), rect.maxY() - 1, rect.size.width, 1);
    cairo_fill(cairo);
}

void NavigationBar::layoutSubviews() {
    Rect area = bounds();
    double titleMin = area.minX() + titleGap, titleMax = area.maxX() - titleGap;
    if (m_left) {
        Size size = m_left->preferredSize();
        placeSide(*m_left->view(), size, true);
        titleMin = area.minX() + sideMargin + size.width + titleGap;
    }
    if (m_right) {
        Size size = m_right->preferredSize();
        placeSide(*m_right->view(), size, false);
        titleMax = area.maxX() - sideMargin - size.width - titleGap;
    }
    if (!m_centre)
        return;
    Size size = m_centre == m_titleLabel ? m_titleLabel->sizeThatFits(Size{}) : m_centre->bounds().size;
    double width = std::max(0.0, std::min(size.width, titleMax - titleMin));
    // Centred on the bar when the room allows, else pushed away from the wider button.
    double x = std::clamp(area.midX() - width / 2, titleMin, std::max(titleMin, titleMax - width));
    double titleHeight = m_centre == m_titleLabel ? area.size.height : size.height;
    m_centre->setFrame(Rect(x, area.midY() - titleHeight / 2, width, titleHeight));
}

void NavigationBar::showTopItem() {
    for (const auto& shown : {m_left, m_right})
        if (shown)
            shown->view()->removeFromSuperview();
    if (m_centre)
        m_centre->removeFromSuperview();
    std::shared_ptr<NavigationItem> top = topItem();
    std::shared_ptr<NavigationItem> below = backItem();
    m_left = nullptr;
    m_right = top ? top->rightBarButtonItem() : nullptr;
    m_centre = nullptr;
    if (top && top->leftBarButtonItem()) {
        m_left = top->leftBarButtonItem();
    } else if (below && !top->hidesBackButton()) {
        m_backButton->setTitle(below->backTitle());
        m_left = m_backButton;
    }
    if (top) {
        m_titleLabel->setText(top->title());
        m_centre = top->titleView() ? top->titleView() : m_titleLabel;
        addSubview(m_centre);
    }
    for (const auto& shown : {m_left, m_right})
        if (shown)
            addSubview(shown->view());
    setNeedsLayout();
}

void NavigationBar::slide(bool forwards) {
    Transition transition(forwards ? Transition::Side::right : Transition::Side::left);
    transition.setDuration(slideDuration);
    transition.setTimingFunction(TimingFunction::easeInEaseOut());
    layer()->addAnimation(transition, "navigation");
}

Color NavigationBar::barColor() const {
    Color base = m_tintColor.value_or(m_style == Style::standard ? Color{0.27, 0.32, 0.4, 1}
                                                                 : Color{0.1, 0.1, 0.1, 1});
    if (m_style == Style::blackTranslucent)
        base.alpha = 0.7;
    return base;
}

void NavigationBar::placeSide(View& view, Size size, bool atLeft) const {
    Rect area = bounds();
    double x = atLeft ? area.minX() + sideMargin : area.maxX() - sideMargin - size.width;
    view.setFrame(Rect(x, area.midY() - size.height / 2, size.width, size.height));
}

} // namespace kit
