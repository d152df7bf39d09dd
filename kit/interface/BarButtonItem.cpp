#include "kit/interface/BarButtonItem.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>
#include <optional>

namespace kit {

namespace {

/// Borders are drawn once, at the display's two pixels per point.
constexpr double borderScale = 2;
constexpr double cornerRadius = 5;
/// How far the back button's point reaches in from its left edge.
constexpr double arrowDepth = 11;

void outline(cairo_t* cairo, Size size, bool pointsLeft) {
    double right = size.width - 0.5, bottom = size.height - 0.5, top = 0.5;
    cairo_new_path(cairo);
    if (pointsLeft) {
        cairo_move_to(cairo, 0.5, size.height / 2);
        cairo_line_to(cairo, arrowDepth, top);
    } else {
        cairo_arc(cairo, 0.5 + cornerRadius, top + cornerRadius, cornerRadius, M_PI, 1.5 * M_PI);
    }
    cairo_arc(cairo, right - cornerRadius, top + cornerRadius, cornerRadius, 1.5 * M_PI, 2 * M_PI);
    cairo_arc(cairo, right - cornerRadius, bottom - cornerRadius, cornerRadius, 0, 0.5 * M_PI);
    if (pointsLeft)
        cairo_line_to(cairo, arrowDepth, bottom);
    else
        cairo_arc(cairo, 0.5 + cornerRadius, bottom - cornerRadius, cornerRadius, 0.5 * M_PI, M_PI);
    cairo_close_path(cairo);
}

/// A glossy border of the colour: lighter above the middle, with a dark rim.
std::optional<StretchablePicture> border(const Color& color, bool pointsLeft) {
    double capWidth = pointsLeft ? arrowDepth + 2 : cornerRadius + 1;
    Size size{capWidth + cornerRadius + 2, BarButtonItem::buttonHeight};
    auto picture = Picture::draw(size, borderScale, [&](cairo_t* cairo) {
        outline(cairo, size, pointsLeft);
        cairo_pattern_t* gloss = cairo_pattern_create_linear(0, 0, 0, size.height);
        auto lighter = [&](double amount) {
            return Color{color.red + (1 - color.red) * amount, color.green + (1 - color.green) * amount,
                         color.blue + (1 - color.blue) * amount, color.alpha};
        };
        Color top = lighter(0.35), middle = lighter(0.12);
        cairo_pattern_add_color_stop_rgba(gloss, 0, top.red, top.green, top.blue, top.alpha);
        cairo_pattern_add_color_stop_rgba(gloss, 0.5, middle.red, middle.green, middle.blue, middle.alpha);
        cairo_pattern_add_color_stop_rgba(gloss, 0.5, color.red, color.green, color.blue, color.alpha);
        cairo_pattern_add_color_stop_rgba(gloss, 1, color.red, color.green, color.blue, color.alpha);
        cairo_set_source(cairo, gloss);
        cairo_fill_preserve(cairo);
        cairo_pattern_destroy(gloss);
        cairo_set_source_rgba(cairo, 0, 0, 0, 0.6);
        cairo_set_line_width(cairo, 1);
        cairo_stroke(cairo);
    });
    if (!picture)
        return std::nullopt;
    return StretchablePicture{picture.value(), capWidth, size.height / 2};
}

Color baseColor(BarButtonItem::Style style) {
    return style == BarButtonItem::Style::done ? Color{0.13, 0.36, 0.85, 1} : Color{0.2, 0.2, 0.22, 1};
}

Color darker(const Color& color) {
    return Color{color.red * 0.6, color.green * 0.6, color.blue * 0.6, 1};
}

} // namespace

std::shared_ptr<BarButtonItem> BarButtonItem::withSystemItem(SystemItem item,
                                                             const std::weak_ptr<Object>& target,
                                                             const std::string& selector) {
    switch (item) {
    case SystemItem::done:
        return withTitle("Done", Style::done, target, selector);
    case SystemItem::cancel:
        return withTitle("Cancel", Style::bordered, target, selector);
    case SystemItem::save:
        return withTitle("Save", Style::done, target, selector);
    case SystemItem::edit:
        return withTitle("Edit", Style::bordered, target, selector);
    }
    return withTitle("", Style::bordered, target, selector);
}

std::shared_ptr<BarButtonItem> BarButtonItem::withTitle(const std::string& title, Style style,
                                                        const std::weak_ptr<Object>& target,
                                                        const std::string& selector) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_title = title;
    item->m_style = style;
    item->setAction(target, selector);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withImage(PicturePtr image, Style style,
                                                        const std::weak_ptr<Object>& target,
                                                        const std::string& selector) {
    auto item = withTitle("", style, target, selector);
    item->m_image = std::move(image);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::withCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->m_customView = std::move(view);
    return item;
}

void BarButtonItem::setTitle(const std::string& title) {
    m_title = title;
    resized();
}

void BarButtonItem::setImage(PicturePtr image) {
    m_image = std::move(image);
    resized();
}

void BarButtonItem::setStyle(Style style) {
    m_style = style;
    resized();
}

void BarButtonItem::setCustomView(std::shared_ptr<View> view) {
    m_customView = std::move(view);
}

void BarButtonItem::setEnabled(bool enabled) {
    m_enabled = enabled;
    configureButton();
}

void BarButtonItem::setAction(const std::weak_ptr<Object>& target, const std::string& selector) {
    m_action = TargetAction{target, selector};
}

std::shared_ptr<View> BarButtonItem::view() {
    if (m_customView)
        return m_customView;
    if (!m_button) {
        m_button = std::make_shared<Button>();
        m_button->setFont(Font::boldSystem(12));
        m_button->setTitleShadowColor(Color{0, 0, 0, 0.5}, ControlState::normal);
        m_button->setTitleColor(Color{1, 1, 1, 0.4}, ControlState::disabled);
        m_button->addTarget(m_buttonAction, "tapped", ControlEvent::touchUpInside);
        configureButton();
    }
    return m_button;
}

Size BarButtonItem::preferredSize() {
    if (m_customView)
        return m_customView->bounds().size;
    Size fitted = view()->sizeThatFits(Size{});
    return Size{std::max(fitted.width, buttonHeight + 10), buttonHeight};
}

void BarButtonItem::tapped() {
    // The item goes with the action as its argument, which also keeps it while the target runs.
    if (auto self = weak_from_this().lock())
        m_action.send(self);
}

void BarButtonItem::resized() {
    configureButton();
    if (m_button && m_button->superview())
        m_button->superview()->setNeedsLayout();
}

void BarButtonItem::configureButton() {
    if (!m_button)
        return;
    m_button->setTitle(m_title, ControlState::normal);
    m_button->setImage(m_image, ControlState::normal);
    m_button->setEnabled(m_enabled);
    bool pointsLeft = m_style == Style::back;
    m_button->setContentEdgeInsets(EdgeInsets{0, pointsLeft ? arrowDepth + 4 : 10, 0, 10});
    if (m_style == Style::plain) {
        m_button->setBackgroundImage(StretchablePicture{}, ControlState::normal);
        m_button->setBackgroundImage(StretchablePicture{}, ControlState::highlighted);
        m_button->setTitleColor(Color{0.7, 0.7, 0.7, 1}, ControlState::highlighted);
        return;
    }
    m_button->setTitleColor(Color{1, 1, 1, 1}, ControlState::highlighted);
    Color base = baseColor(m_style);
    if (auto normal = border(base, pointsLeft))
        m_button->setBackgroundImage(*normal, ControlState::normal);
    if (auto highlighted = border(darker(base), pointsLeft))
        m_button->setBackgroundImage(*highlighted, ControlState::highlighted);
}

} // namespace kit
