#pragma once

#include "kit/graphics/Color.h"
#include "kit/graphics/Font.h"
#include "kit/graphics/Geometry.h"

#include <optional>
#include <string>
#include <vector>

typedef struct _cairo cairo_t;

namespace kit {

/// What happens to text that does not fit the width of its box.
enum class LineBreakMode {
    /// Lines wrap between words (inside a word too long for a line); lines that do not fit are left out.
    wordWrap,
    /// Lines wrap as with wordWrap; the last line that fits takes the rest of the text, line breaks
    /// read as spaces, and ends in "…" when it does not fit.
    truncateTail,
    /// Lines end only at line breaks in the text and are cut off at the edges of the box.
    clip,
};

enum class TextAlignment { left, center, right };
enum class VerticalAlignment { top, center, bottom };

/// A copy of the text drawn first, in its own colour, moved by the offset (positive height is down).
struct TextShadow {
    Color color = {0, 0, 0, 1};
    Size offset{0, -1};
};

/// How text is set and drawn. Measuring uses the font, the line break mode and the line limit.
struct TextStyle {
    Font font = Font::system(17);
    Color color = {0, 0, 0, 1};
    TextAlignment alignment = TextAlignment::left;
    VerticalAlignment verticalAlignment = VerticalAlignment::top;
    LineBreakMode lineBreakMode = LineBreakMode::wordWrap;
    /// The most lines shown; 0 leaves it to the height of the box.
    int maximumLines = 0;
    std::optional<TextShadow> shadow = std::nullopt;
};

// Text is any string: bytes that are not UTF-8 show as U+FFFD. An empty string takes no room, and a box
// of no width (zero, negative or not a number) holds nothing. A box lower than one line still shows one
// line: its height only limits how many lines follow the first.

/// The size of the text on lines that end only at its line breaks.
Size textSize(const std::string& text, const Font& font);

/// The size the text takes when set in a box of the given size: the width of its widest line and the
/// height of the lines shown, at most the box's width (save a single glyph wider than it).
Size textSize(const std::string& text, Size box, const TextStyle& style);

/// The lines of the text as drawn in a box of the given size, with "…" where the text was cut and
/// without the spaces at which lines wrap.
std::vector<std::string> textLines(const std::string& text, Size box, const TextStyle& style);

/// Draws the text set in the rectangle: lines aligned within its width and, as a block, within its
/// height. Colours go to Cairo as they are, for Cairo's own pixel formats. Glyphs are rendered at the
/// resolution of the cairo_t's transformation, so text drawn at scale 2 is crisp.
void drawText(cairo_t* cairo, const std::string& text, const Rect& rect, const TextStyle& style);

} // namespace kit
