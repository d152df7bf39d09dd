#include "kit/interface/Label.h"

#include <algorithm>
#include <cmath>

namespace kit {

namespace {

// Wide and tall enough for any text a label measures, yet well within Pango's integer units.
constexpr double unbounded = 100000;

} // namespace

template <typename T> void Label::change(T& member, const T& value) {
    if (member == value)
        return;
    member = value;
    setNeedsDisplay();
}

void Label::setText(const std::string& text) {
    change(m_text, text);
}

void Label::setFont(const Font& font) {
    change(m_font, font);
}

void Label::setTextColor(const Color& color) {
    change(m_textColor, color);
}

void Label::setTextAlignment(TextAlignment alignment) {
    change(m_textAlignment, alignment);
}

void Label::setLineBreakMode(LineBreakMode mode) {
    change(m_lineBreakMode, mode);
}

void Label::setNumberOfLines(int lines) {
    change(m_numberOfLines, std::max(lines, 0));
}

void Label::setMinimumFontSize(double size) {
    change(m_minimumFontSize, std::max(size, 0.0));
}

void Label::setShadowColor(std::optional<Color> color) {
    change(m_shadowColor, color);
}

void Label::setShadowOffset(Size offset) {
    change(m_shadowOffset, offset);
}

void Label::setHighlighted(bool highlighted) {
    change(m_highlighted, highlighted);
}

void Label::setHighlightedTextColor(std::optional<Color> color) {
    change(m_highlightedTextColor, color);
}

Size Label::sizeThatFits(Size size) const {
    double width = m_numberOfLines == 1 || !(size.width > 0) ? unbounded : size.width;
    Size fitted = textSize(m_text, Size{width, unbounded}, style());
    return Size{std::ceil(fitted.width), std::ceil(fitted.height)};
}

void Label::draw(cairo_t* cairo, const Rect& rect) {
    TextStyle fitted = style();
    fitted.font = fittedFont();
    drawText(cairo, m_text, rect, fitted);
}

Font Label::fittedFont() const {
    if (!(m_minimumFontSize > 0) || m_numberOfLines != 1 || m_minimumFontSize >= m_font.size())
        return m_font;
    double width = textSize(m_text, Size{unbounded, unbounded}, style()).width;
    if (width <= bounds().size.width)
        return m_font;
    // Text widths follow the font's size closely; half-point steps keep the size from flickering.
    double size =
        std::max(m_minimumFontSize, std::floor(m_font.size() * bounds().size.width / width * 2) / 2);
    return m_font.isBold() ? Font::boldSystem(size) : Font::system(size);
}

TextStyle Label::style() const {
    TextStyle style;
    style.font = m_font;
    style.color = m_highlighted && m_highlightedTextColor ? *m_highlightedTextColor : m_textColor;
    style.alignment = m_textAlignment;
    style.verticalAlignment = VerticalAlignment::center;
    style.lineBreakMode = m_lineBreakMode;
    style.maximumLines = m_numberOfLines;
    if (m_shadowColor)
        style.shadow = TextShadow{*m_shadowColor, m_shadowOffset};
    return style;
}

} // namespace kit
