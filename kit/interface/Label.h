#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Text.h"
#include "kit/interface/View.h"

#include <optional>
#include <string>

namespace kit {

/// A view that shows a piece of text: one line truncated at the tail unless told otherwise, centred
/// vertically in its bounds. It draws only when one of its properties changes.
class Label : public View {
public:
    Label() = default;
    explicit Label(const Rect& frame) : View(frame) {}

    const std::string& text() const { return m_text; }
    void setText(const std::string& text);
    const Font& font() const { return m_font; }
    void setFont(const Font& font);
    const Color& textColor() const { return m_textColor; }
    void setTextColor(const Color& color);
    TextAlignment textAlignment() const { return m_textAlignment; }
    void setTextAlignment(TextAlignment alignment);
    LineBreakMode lineBreakMode() const { return m_lineBreakMode; }
    void setLineBreakMode(LineBreakMode mode);
    /// The most lines shown; 0 shows as many as the height holds. 1 by default.
    int numberOfLines() const { return m_numberOfLines; }
    void setNumberOfLines(int lines);

    /// Above zero, a one-line text too wide for the label is set smaller, down to this size, before it
    /// is cut. 0 (the default) never changes the font's size.
    double minimumFontSize() const { return m_minimumFontSize; }
    void setMinimumFontSize(double size);

    /// Without a shadow colour the text has no shadow.
    const std::optional<Color>& shadowColor() const { return m_shadowColor; }
    void setShadowColor(std::optional<Color> color);
    /// Where the shadow lies from the text; positive height is down.
    Size shadowOffset() const { return m_shadowOffset; }
    void setShadowOffset(Size offset);

    /// A highlighted label shows its text in the highlighted colour, when it has one.
    bool isHighlighted() const { return m_highlighted; }
    void setHighlighted(bool highlighted);
    const std::optional<Color>& highlightedTextColor() const { return m_highlightedTextColor; }
    void setHighlightedTextColor(std::optional<Color> color);

    /// The text's size, rounded up to whole points: on one line for a one-line label, else wrapped in
    /// size's width (unbounded when it has none) and limited to numberOfLines.
    Size sizeThatFits(Size size) const override;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override;

private:
    TextStyle style() const;
    /// The font the text is set in: the label's, made smaller when its text must shrink to fit.
    Font fittedFont() const;
    /// Stores value and redraws, unless nothing changed.
    template <typename T> void change(T& member, const T& value);

    std::string m_text;
    Font m_font = Font::system(17);
    Color m_textColor{0, 0, 0, 1};
    TextAlignment m_textAlignment = TextAlignment::left;
    LineBreakMode m_lineBreakMode = LineBreakMode::truncateTail;
    int m_numberOfLines = 1;
    double m_minimumFontSize = 0;
    std::optional<Color> m_shadowColor;
    Size m_shadowOffset{0, -1};
    bool m_highlighted = false;
    std::optional<Color> m_highlightedTextColor;
};

} // namespace kit
