#include "kit/interface/Button.h"

#include <algorithm>
#include <cairo.h>
#include <cmath>

namespace kit {

template <typename T>
std::optional<T> Button::lookUp(const std::map<ControlState, T>& values, ControlState state) {
    if (auto found = values.find(state); found != values.end())
        return found->second;
    if (auto normal = values.find(ControlState::normal); normal != values.end())
        return normal->second;
    return std::nullopt;
}

template <typename T>
void Button::change(std::map<ControlState, T>& values, ControlState state, const T& value) {
    values[state] = value;
    setNeedsDisplay();
}

std::string Button::title(ControlState state) const {
    return lookUp(m_titles, state).value_or("");
}

void Button::setTitle(const std::string& title, ControlState state) {
    change(m_titles, state, title);
}

Color Button::titleColor(ControlState state) const {
    return lookUp(m_titleColors, state).value_or(Color{1, 1, 1, 1});
}

void Button::setTitleColor(const Color& color, ControlState state) {
    change(m_titleColors, state, color);
}

std::optional<Color> Button::titleShadowColor(ControlState state) const {
    return lookUp(m_titleShadowColors, state);
}

void Button::setTitleShadowColor(const Color& color, ControlState state) {
    change(m_titleShadowColors, state, color);
}

void Button::setTitleShadowOffset(Size offset) {
    m_titleShadowOffset = offset;
    setNeedsDisplay();
}

PicturePtr Button::image(ControlState state) const {
    return lookUp(m_images, state).value_or(nullptr);
}

void Button::setImage(PicturePtr image, ControlState state) {
    change(m_images, state, image);
}

std::optional<StretchablePicture> Button::backgroundImage(ControlState state) const {
    return lookUp(m_backgroundImages, state);
}

void Button::setBackgroundImage(const StretchablePicture& background, ControlState state) {
    change(m_backgroundImages, state, background);
}

void Button::setFont(const Font& font) {
    m_font = font;
    setNeedsDisplay();
}

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    m_contentEdgeInsets = insets;
    setNeedsDisplay();
}

Size Button::sizeThatFits(Size) const {
    std::string normalTitle = title(ControlState::normal);
    Size titleSize = normalTitle.empty() ? Size{} : textSize(normalTitle, m_font);
    PicturePtr normalImage = image(ControlState::normal);
    Size imageSize = normalImage ? normalImage->size() : Size{};
    Size fitted{imageSize.width + titleSize.width + m_contentEdgeInsets.left + m_contentEdgeInsets.right,
                std::max(imageSize.height, titleSize.height) + m_contentEdgeInsets.top +
                    m_contentEdgeInsets.bottom};
    if (auto background = backgroundImage(ControlState::normal); background && background->picture) {
        fitted.width = std::max(fitted.width, background->picture->size().width);
        fitted.height = std::max(fitted.height, background->picture->size().height);
    }
    return Size{std::ceil(fitted.width), std::ceil(fitted.height)};
}

void Button::draw(cairo_t* cairo, const Rect& rect) {
    ControlState shown = state();
    if (auto background = backgroundImage(shown))
        background->draw(cairo, rect);

    Rect content(rect.minX() + m_contentEdgeInsets.left, rect.minY() + m_contentEdgeInsets.top,
                 rect.size.width - m_contentEdgeInsets.left - m_contentEdgeInsets.right,
                 rect.size.height - m_contentEdgeInsets.top - m_contentEdgeInsets.bottom);
    PicturePtr picture = image(shown);
    std::string text = title(shown);
    Size imageSize = picture ? picture->size() : Size{};
    double titleWidth = text.empty() ? 0 : textSize(text, m_font).width;
    // A title too wide for what the image leaves is truncated, and the pair then fills the width.
    double width = std::min(imageSize.width + titleWidth, content.size.width);
    double x = content.midX() - width / 2;
    if (picture) {
        cairo_set_source_surface(cairo, picture->surface(), x, content.midY() - imageSize.height / 2);
        cairo_paint(cairo);
    }
    if (!text.empty())
        drawText(cairo, text,
                 Rect(x + imageSize.width, content.minY(), width - imageSize.width, content.size.height),
                 titleStyle(shown));
}

TextStyle Button::titleStyle(ControlState state) const {
    TextStyle style;
    style.font = m_font;
    style.color = titleColor(state);
    style.verticalAlignment = VerticalAlignment::center;
    style.lineBreakMode = LineBreakMode::truncateTail;
    style.maximumLines = 1;
    if (auto shadow = titleShadowColor(state))
        style.shadow = TextShadow{*shadow, m_titleShadowOffset};
    return style;
}

} // namespace kit
