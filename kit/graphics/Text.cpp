#include "kit/graphics/Text.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <pango/pangocairo.h>

namespace kit {

namespace {

// Widths beyond this many units would overflow Pango's integer units; no screen comes near it.
constexpr double maximumWidth = 1e6;

struct SetLine {
    /// Owned by the thread's layout and valid until it is set again.
    PangoLayoutLine* line = nullptr;
    /// Where Pango puts the line's left edge relative to the line's origin.
    double left = 0;
    double width = 0;
    /// From the top of the first line.
    double baseline = 0;
};

/// Text set in a box: the lines shown and the room they take.
struct SetText {
    std::vector<SetLine> lines;
    Size size;
};

/// One layout per thread, set anew for every piece of text.
PangoLayout* threadLayout() {
    struct Holder {
        PangoLayout* layout = pango_layout_new(Font::pangoContext());
        ~Holder() { g_object_unref(layout); }
    };
    thread_local Holder holder;
    return holder.layout;
}

/// Pango rejects text that is not UTF-8 with a warning; every byte that does not decode (and every NUL)
/// becomes U+FFFD instead.
std::string validUtf8(const std::string& text) {
    if (g_utf8_validate_len(text.data(), text.size(), nullptr))
        return text;
    gchar* valid = g_utf8_make_valid(text.data(), gssize(text.size()));
    std::string result(valid);
    g_free(valid);
    return result;
}

/// The text with its line and paragraph breaks turned into spaces.
std::string withoutLineBreaks(const std::string& text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t index = 0; index < text.size(); ++index) {
        char byte = text[index];
        if (byte == '\r' && index + 1 < text.size() && text[index + 1] == '\n')
            continue;
        if (byte == '\n' || byte == '\r') {
            result += ' ';
        } else if (text.compare(index, 3, "\u2028") == 0 || text.compare(index, 3, "\u2029") == 0) {
            result += ' ';
            index += 2;
        } else {
            result += byte;
        }
    }
    return result;
}

int lineLimit(double boxHeight, const TextStyle& style) {
    // Within a millionth of a line counts as a whole line, so a box made of n line heights holds n lines.
    double byHeight = boxHeight > 0 ? std::floor(boxHeight / style.font.lineHeight() + 1e-6) : 1;
    int limit = int(std::clamp(byHeight, 1.0, double(INT_MAX)));
    return style.maximumLines > 0 ? std::min(limit, style.maximumLines) : limit;
}

void setLayoutText(PangoLayout* layout, const std::string& text) {
    pango_layout_set_text(layout, text.data(), int(std::min(text.size(), std::size_t(INT_MAX))));
}

/// Sets the text so that its first lines stay as wrapped and the last allowed line holds the rest,
/// ended by Pango with "…" where it does not fit.
void setTruncatedText(PangoLayout* layout, const std::string& text, int limit, double lineHeight) {
    std::size_t lastLineStart = 0;
    if (limit > 1) {
        setLayoutText(layout, text);
        if (pango_layout_get_line_count(layout) <= limit)
            return;
        lastLineStart = std::size_t(pango_layout_get_line_readonly(layout, limit - 1)->start_index);
    }
    setLayoutText(layout, text.substr(0, lastLineStart) + withoutLineBreaks(text.substr(lastLineStart)));
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
    // With a height Pango ellipsizes the last line that fits in the whole layout (a negative height would
    // count lines per paragraph); the extra half line absorbs lines made taller by fallback fonts.
    double height = std::min((limit + 0.5) * lineHeight * PANGO_SCALE, double(INT_MAX));
    pango_layout_set_height(layout, int(height));
}

SetText setText(const std::string& text, Size box, const TextStyle& style) {
    SetText result;
    if (text.empty() || !(box.width > 0))
        return result;

    PangoLayout* layout = threadLayout();
    pango_layout_set_font_description(layout, style.font.pangoDescription());
    bool wraps = style.lineBreakMode != LineBreakMode::clip;
    pango_layout_set_width(layout, wraps ? int(std::min(box.width, maximumWidth) * PANGO_SCALE) : -1);
    pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
    pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_NONE);
    pango_layout_set_height(layout, -1);

    int limit = lineLimit(box.height, style);
    if (style.lineBreakMode == LineBreakMode::truncateTail)
        setTruncatedText(layout, validUtf8(text), limit, style.font.lineHeight());
    else
        setLayoutText(layout, validUtf8(text));

    int shown = std::min(pango_layout_get_line_count(layout), limit);
    PangoLayoutIter* iterator = pango_layout_get_iter(layout);
    for (int index = 0; index < shown; ++index) {
        SetLine line;
        line.line = pango_layout_iter_get_line_readonly(iterator);
        PangoRectangle logical;
        pango_layout_line_get_extents(line.line, nullptr, &logical);
        line.left = double(logical.x) / PANGO_SCALE;
        line.width = double(logical.width) / PANGO_SCALE;
        line.baseline = double(pango_layout_iter_get_baseline(iterator)) / PANGO_SCALE;
        PangoRectangle lineBox;
        pango_layout_iter_get_line_extents(iterator, nullptr, &lineBox);
        result.size.width = std::max(result.size.width, line.width);
        result.size.height = double(lineBox.y + lineBox.height) / PANGO_SCALE;
        result.lines.push_back(line);
        pango_layout_iter_next_line(iterator);
    }
    pango_layout_iter_free(iterator);
    return result;
}

/// The offset of a line from the left of its box. A line wider than the box starts at its left edge.
double alignedOffset(double boxWidth, double lineWidth, TextAlignment alignment) {
    double room = boxWidth - lineWidth;
    if (!std::isfinite(room) || room <= 0)
        return 0;
    switch (alignment) {
    case TextAlignment::left:
        return 0;
    case TextAlignment::center:
        return room / 2;
    case TextAlignment::right:
        return room;
    }
    return 0;
}

double blockTop(const Rect& rect, double blockHeight, VerticalAlignment alignment) {
    if (!std::isfinite(rect.size.height))
        return rect.minY();
    switch (alignment) {
    case VerticalAlignment::top:
        return rect.minY();
    case VerticalAlignment::center:
        return rect.minY() + (rect.size.height - blockHeight) / 2;
    case VerticalAlignment::bottom:
        return rect.maxY() - blockHeight;
    }
    return rect.minY();
}

void drawLines(cairo_t* cairo, const SetText& set, const Rect& rect, TextAlignment alignment, Point origin,
               const Color& color) {
    cairo_set_source_rgba(cairo, color.red, color.green, color.blue, color.alpha);
    for (const SetLine& line : set.lines) {
        double x = origin.x + alignedOffset(rect.size.width, line.width, alignment) - line.left;
        cairo_move_to(cairo, x, origin.y + line.baseline);
        pango_cairo_show_layout_line(cairo, line.line);
    }
}

/// Confines drawing to the columns of the rectangle, leaving room above and below for the first line,
/// which shows even when the rectangle is lower than it, and for the shadow.
void clipToColumns(cairo_t* cairo, const Rect& rect, double top, const SetText& set, const TextStyle& style) {
    if (!std::isfinite(rect.size.width))
        return;
    double margin = style.font.lineHeight() + (style.shadow ? std::fabs(style.shadow->offset.height) : 0);
    cairo_rectangle(cairo, rect.minX(), top - margin, rect.size.width, set.size.height + 2 * margin);
    cairo_clip(cairo);
}

/// The text of a set line as shown: the ellipsis where Pango put one, without trailing spaces.
std::string shownText(const SetLine& line, const char* layoutText) {
    std::string result;
    for (GSList* run = line.line->runs; run; run = run->next) {
        const PangoItem* item = static_cast<PangoGlyphItem*>(run->data)->item;
        if (item->analysis.flags & PANGO_ANALYSIS_FLAG_IS_ELLIPSIS)
            result += "…";
        else
            result.append(layoutText + item->offset, std::size_t(item->length));
    }
    result.erase(result.find_last_not_of(' ') + 1);
    return result;
}

} // namespace

Size textSize(const std::string& text, const Font& font) {
    constexpr double unlimited = std::numeric_limits<double>::infinity();
    TextStyle style{.font = font, .lineBreakMode = LineBreakMode::clip};
    return textSize(text, Size{unlimited, unlimited}, style);
}

Size textSize(const std::string& text, Size box, const TextStyle& style) {
    return setText(text, box, style).size;
}

std::vector<std::string> textLines(const std::string& text, Size box, const TextStyle& style) {
    SetText set = setText(text, box, style);
    std::vector<std::string> lines;
    if (set.lines.empty())
        return lines;
    const char* layoutText = pango_layout_get_text(threadLayout());
    for (const SetLine& line : set.lines)
        lines.push_back(shownText(line, layoutText));
    return lines;
}

void drawText(cairo_t* cairo, const std::string& text, const Rect& rect, const TextStyle& style) {
    if (!cairo)
        return;
    SetText set = setText(text, rect.size, style);
    if (set.lines.empty())
        return;
    double top = blockTop(rect, set.size.height, style.verticalAlignment);
    cairo_save(cairo);
    if (style.lineBreakMode == LineBreakMode::clip)
        clipToColumns(cairo, rect, top, set, style);
    if (style.shadow) {
        Point shadowOrigin{rect.minX() + style.shadow->offset.width, top + style.shadow->offset.height};
        drawLines(cairo, set, rect, style.alignment, shadowOrigin, style.shadow->color);
    }
    drawLines(cairo, set, rect, style.alignment, Point{rect.minX(), top}, style.color);
    cairo_restore(cairo);
}

} // namespace kit
