/*
 * Tests kit's text layer: textSize measures one line or a block in a box, textLines reports how
 * the text is broken, and drawText paints onto a cairo context. Measurements are checked against
 * each other and against ink, which a Surface finds by scanning its pixels and mapping them back
 * from device pixels to units through its scale. Ink bounds are whole device pixels, so
 * comparisons allow about half a unit or one pixel. Small string helpers strip the ellipsis and
 * rejoin lines, so tests can show that breaking or truncating drops no words.
 */
#include "kit/graphics/Text.h"
#include "tests/support/SurfacePixels.h"

#include <cairo.h>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace {

using kit::Font;
using kit::LineBreakMode;
using kit::Rect;
using kit::Size;
using kit::TextAlignment;
using kit::TextStyle;
using kit::VerticalAlignment;

// Long enough to need several lines or truncation at the box widths used below.
const std::string sentence = "The quick brown fox jumps over the lazy dog while the album waits";
// The ellipsis is the single character U+2026, three bytes in UTF-8, so withoutEllipsis removes
// three bytes, not one.
const std::string ellipsis = "…";

bool endsWith(const std::string& text, const std::string& end) {
    // The size check comes first so that text.size() - end.size() cannot wrap around when the text
    // is shorter than the ending.
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

std::string withoutEllipsis(const std::string& line) {
    return endsWith(line, ellipsis) ? line.substr(0, line.size() - ellipsis.size()) : line;
}

std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
    std::string result;
    // The separator goes only between lines: {"a", "b"} with " " gives "a b", and an empty list
    // gives "".
    for (const std::string& line : lines)
        result += (result.empty() ? "" : separator) + line;
    return result;
}

/// Where ink landed, in units; empty when nothing was drawn.
struct Ink {
    // Bounds in units; max is the far edge of the last inked pixel, so one pixel at scale 2 spans
    // half a unit.
    double minX = 0, minY = 0, maxX = 0, maxY = 0;
    bool empty = true;
};

/// A transparent ARGB32 surface of width x height units with its drawing scaled by a factor, as layers
/// are on screen.
class Surface {
public:
    // The pixel size is truncated to int: 100 x 40 units at scale 2 gives a 200 x 80 pixel
    // surface.
    Surface(int width, int height, double scale)
        : m_scale(scale),
          m_surface(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, int(width * scale), int(height * scale))),
          m_cairo(cairo_create(m_surface)) {
        // Every later drawing through m_cairo is in units, matching how text is measured.
        cairo_scale(m_cairo, scale, scale);
    }
    ~Surface() {
        cairo_destroy(m_cairo);
        cairo_surface_destroy(m_surface);
    }

    cairo_t* cairo() const { return m_cairo; }

    void draw(const std::string& text, const Rect& rect, const TextStyle& style) {
        kit::drawText(m_cairo, text, rect, style);
    }

    /// The pixel at device coordinates as premultiplied 0xAARRGGBB.
    std::uint32_t pixel(int x, int y) const { return testing_support::surfacePixel(m_surface, x, y); }
    int pixelWidth() const { return cairo_image_surface_get_width(m_surface); }
    int pixelHeight() const { return cairo_image_surface_get_height(m_surface); }

    /// The bounds of every pixel that the test accepts, in units, looking only between two heights.
    template <typename Accept>
    Ink inkWhere(Accept accept, double top = 0, double bottom = std::numeric_limits<double>::max()) const {
        Ink ink;
        // Rows run from floor(top * scale) up to ceil(bottom * scale), capped at the surface
        // height; the default bottom scans the whole surface. For example, top 0 and bottom 20.5
        // at scale 2 scan rows 0 to 40.
        int lastRow = int(std::min(double(pixelHeight()), std::ceil(bottom * m_scale)));
        for (int y = int(top * m_scale); y < lastRow; ++y)
            for (int x = 0; x < pixelWidth(); ++x) {
                if (!accept(pixel(x, y)))
                    continue;
                // Pixel x covers x / scale to (x + 1) / scale in units; pixel 21 at scale 2 spans
                // 10.5 to 11. These locals hide the parameters, which are no longer needed once
                // lastRow is known.
                double left = x / m_scale, top = y / m_scale;
                double right = (x + 1) / m_scale, bottom = (y + 1) / m_scale;
                // The first accepted pixel sets all four bounds and clears empty; later pixels
                // only widen them.
                if (ink.empty) {
                    ink = {left, top, right, bottom, false};
                    continue;
                }
                ink.minX = std::min(ink.minX, left);
                ink.minY = std::min(ink.minY, top);
                ink.maxX = std::max(ink.maxX, right);
                ink.maxY = std::max(ink.maxY, bottom);
            }
        return ink;
    }
    Ink ink(double top = 0, double bottom = std::numeric_limits<double>::max()) const {
        // Any nonzero alpha counts, so faint antialiased fringes are part of the ink.
        return inkWhere([](std::uint32_t pixel) { return (pixel >> 24) != 0; }, top, bottom);
    }

private:
    double m_scale;
    cairo_surface_t* m_surface;
    cairo_t* m_cairo;
};

std::uint32_t alphaOf(std::uint32_t pixel) {
    return pixel >> 24;
}

// For each size, regular and bold fonts must report that size and sensible metrics, and line
// height must rise strictly from one size to the next.
TEST(Font, LineHeightLiesBetweenTheSizeAndOneAndAHalfTimesIt) {
    double previous = 0;
    for (double size : {12.0, 14.0, 15.0, 16.0, 17.0, 20.0}) {
        for (const Font& font : {Font::system(size), Font::boldSystem(size)}) {
            EXPECT_EQ(font.size(), size);
            EXPECT_GT(font.lineHeight(), size);
            EXPECT_LT(font.lineHeight(), 1.5 * size);
            EXPECT_GT(font.ascent(), font.descent());
            EXPECT_GT(font.descent(), 0);
            // Line height is exactly ascent plus descent, with no extra leading.
            EXPECT_DOUBLE_EQ(font.ascent() + font.descent(), font.lineHeight());
        }
        EXPECT_TRUE(Font::boldSystem(size).isBold());
        EXPECT_FALSE(Font::system(size).isBold());
        EXPECT_GT(Font::system(size).lineHeight(), previous);
        previous = Font::system(size).lineHeight();
    }
}

TEST(Font, SizesOutOfRangeAreClampedToUsableFonts) {
    // Zero, negative, NaN, huge and infinite sizes are each expected to come back as a size from 1
    // to 1000 that still measures text.
    const double sizes[] = {0, -5, std::numeric_limits<double>::quiet_NaN(), 1e12,
                            std::numeric_limits<double>::infinity()};
    for (double size : sizes) {
        Font font = Font::system(size);
        EXPECT_GE(font.size(), 1) << size;
        EXPECT_LE(font.size(), 1000) << size;
        EXPECT_GT(font.lineHeight(), 0) << size;
        EXPECT_GT(kit::textSize("Album", font).width, 0) << size;
    }
}

TEST(TextSize, WidthGrowsWithTheTextAndBoldIsWider) {
    const std::string text = "Album options";
    double previous = 0;
    // Prefixes grow one character at a time (the text is ASCII), and every added character, the
    // space included, must make the line wider.
    for (std::size_t length = 1; length <= text.size(); ++length) {
        std::string prefix = text.substr(0, length);
        Size regular = kit::textSize(prefix, Font::system(16));
        Size bold = kit::textSize(prefix, Font::boldSystem(16));
        EXPECT_GT(regular.width, previous) << prefix;
        EXPECT_GT(bold.width, regular.width) << prefix;
        EXPECT_EQ(regular.height, Font::system(16).lineHeight()) << prefix;
        previous = regular.width;
    }
}

TEST(TextSize, SeventeenPointLineIsBetweenSeventeenAndOneAndAHalfTimesThatHigh) {
    Size size = kit::textSize("Photos", Font::system(17));
    EXPECT_GE(size.height, 17);
    EXPECT_LE(size.height, 1.5 * 17);
}

TEST(TextSize, WidthsScaleWithTheSizeSoTextLaysOutAlikeAtEveryScale) {
    // Hinted or rounded metrics would snap advances to whole units, which differ between sizes.
    for (const std::string text : {"Album options", "Empty Trash", "il1 WMW"}) {
        double small = kit::textSize(text, Font::system(16)).width;
        // 32 is twice 16 and 12 is three quarters of it, so widths must scale by exactly those
        // factors, within 1e-3 for rounding in floating point.
        EXPECT_NEAR(kit::textSize(text, Font::system(32)).width, 2 * small, 1e-3) << text;
        EXPECT_NEAR(kit::textSize(text, Font::system(12)).width, 0.75 * small, 1e-3) << text;
    }
}

TEST(TextSize, LineBreaksInTheTextStartNewLines) {
    Font font = Font::system(16);
    // "\r\n" counts as one break, so there are three lines, not four, and the width is that of the
    // widest line.
    Size size = kit::textSize("One\nTwo words\r\nThree", font);
    EXPECT_DOUBLE_EQ(size.height, 3 * font.lineHeight());
    EXPECT_DOUBLE_EQ(size.width, kit::textSize("Two words", font).width);
}

TEST(TextSize, EmptyTextTakesNoRoomAndDrawsNothing) {
    for (LineBreakMode mode : {LineBreakMode::wordWrap, LineBreakMode::truncateTail, LineBreakMode::clip}) {
        TextStyle style{.lineBreakMode = mode};
        // Empty text gives a zero Size and no lines in every break mode, and drawing it leaves no
        // ink.
        EXPECT_EQ(kit::textSize("", Size{200, 100}, style), Size{});
        EXPECT_TRUE(kit::textLines("", Size{200, 100}, style).empty());
        Surface surface(100, 40, 2);
        surface.draw("", Rect(0, 0, 100, 40), style);
        EXPECT_TRUE(surface.ink().empty);
    }
    EXPECT_EQ(kit::textSize("", Font::system(16)), Size{});
}

TEST(TextSize, BoxesWithoutWidthHoldNothing) {
    // NaN fails every comparison, so it is listed to show that a NaN width is treated like no room
    // at all.
    const double widths[] = {0, -10, std::numeric_limits<double>::quiet_NaN()};
    for (double width : widths)
        for (LineBreakMode mode :
             {LineBreakMode::wordWrap, LineBreakMode::truncateTail, LineBreakMode::clip}) {
            TextStyle style{.lineBreakMode = mode};
            EXPECT_EQ(kit::textSize(sentence, Size{width, 100}, style), Size{}) << width;
            EXPECT_TRUE(kit::textLines(sentence, Size{width, 100}, style).empty()) << width;
            Surface surface(100, 40, 2);
            // The rectangle starts at x = 10 with the same unusable width, so drawing must also
            // leave no ink.
            surface.draw(sentence, Rect(10, 0, width, 40), style);
            EXPECT_TRUE(surface.ink().empty) << width;
        }
}

TEST(WordWrap, EveryLineFitsTheWidthAndNoWordIsLost) {
    TextStyle style{.font = Font::system(16)};
    std::size_t previousLines = 0;
    for (double width : {240.0, 120.0, 60.0}) {
        // The 2000-unit height leaves only the width to limit lines, so each narrower width must
        // give strictly more lines.
        std::vector<std::string> lines = kit::textLines(sentence, Size{width, 2000}, style);
        EXPECT_GT(lines.size(), previousLines) << width;
        for (const std::string& line : lines)
            EXPECT_LE(kit::textSize(line, style.font).width, width) << line;
        // The sentence has single spaces only, so rejoining with one space must give it back:
        // breaks fall at spaces and drop only those spaces.
        EXPECT_EQ(joined(lines, " "), sentence);

        Size size = kit::textSize(sentence, Size{width, 2000}, style);
        EXPECT_LE(size.width, width);
        EXPECT_DOUBLE_EQ(size.height, double(lines.size()) * style.font.lineHeight());
        previousLines = lines.size();
    }
}

TEST(WordWrap, BreaksAWordTooLongForALine) {
    const std::string word = "Supercalifragilisticexpialidocious";
    TextStyle style{.font = Font::boldSystem(16)};
    // A 34-letter bold word cannot fit 40 units, so it must be split into more than two pieces,
    // each fitting, and rejoined with no separator it must match the word again.
    std::vector<std::string> lines = kit::textLines(word, Size{40, 2000}, style);
    EXPECT_GT(lines.size(), 2u);
    for (const std::string& line : lines)
        EXPECT_LE(kit::textSize(line, style.font).width, 40) << line;
    EXPECT_EQ(joined(lines, ""), word);
}

TEST(WordWrap, LinesAreLimitedByMaximumLinesAndByTheHeight) {
    Font font = Font::system(16);
    double line = font.lineHeight();
    struct Case {
        int maximumLines;
        double height;
        std::size_t lines;
    };
    // The line count with no line limit at width 60, used as the expected count when nothing cuts
    // it short.
    std::size_t all = kit::textLines(sentence, Size{60, 2000}, TextStyle{.font = font}).size();
    ASSERT_GT(all, 4u);
    // Zero and negative maximumLines mean no limit. Height keeps only whole lines (2.5 lines or 3
    // lines less half a unit keep 2), but a height below one line, even 0, still keeps one. With
    // both limits set the smaller wins: 3 lines allowed but 1.5 lines of height gives 1.
    const Case cases[] = {
        {0, 2000, all},     {2, 2000, 2}, {0, 2.5 * line, 2}, {0, 2 * line, 2}, {0, 3 * line - 0.5, 2},
        {0, 0.5 * line, 1}, {0, 0, 1},    {3, 1.5 * line, 1}, {-4, 2000, all},
    };
    for (const Case& c : cases) {
        TextStyle style{.font = font, .maximumLines = c.maximumLines};
        std::vector<std::string> lines = kit::textLines(sentence, Size{60, c.height}, style);
        EXPECT_EQ(lines.size(), c.lines) << c.maximumLines << " " << c.height;
        // The block's height is always the kept line count times the line height.
        EXPECT_DOUBLE_EQ(kit::textSize(sentence, Size{60, c.height}, style).height, double(c.lines) * line)
            << c.maximumLines << " " << c.height;
        // Lines left out are the last ones.
        EXPECT_EQ(sentence.rfind(joined(lines, " "), 0), 0u);
    }
}

TEST(Truncation, EndsWithAnEllipsisAndLeavesNoInkBeyondTheWidth) {
    for (double width : {40.0, 100.0, 200.0}) {
        TextStyle style{.font = Font::boldSystem(16), .lineBreakMode = LineBreakMode::truncateTail};
        // A 20-unit height holds one 16-point line, so the whole sentence must truncate into a
        // single line.
        std::vector<std::string> lines = kit::textLines(sentence, Size{width, 20}, style);
        ASSERT_EQ(lines.size(), 1u) << width;
        EXPECT_TRUE(endsWith(lines[0], ellipsis)) << lines[0];
        // rfind(x, 0) == 0 means the sentence starts with x, so the line before its ellipsis is an
        // unchanged prefix.
        EXPECT_EQ(sentence.rfind(withoutEllipsis(lines[0]), 0), 0u) << lines[0];
        Size size = kit::textSize(sentence, Size{width, 20}, style);
        EXPECT_LE(size.width, width);
        EXPECT_DOUBLE_EQ(size.height, style.font.lineHeight());

        // The surface is 300 units wide, wider than any box tested, so any ink past the box edge
        // would land on it and be caught.
        Surface surface(300, 40, 2);
        surface.draw(sentence, Rect(10, 5, width, 20), style);
        Ink ink = surface.ink();
        ASSERT_FALSE(ink.empty);
        // The box runs from x = 10 to 10 + width.
        EXPECT_LE(ink.maxX, 10 + width) << width;
        // The text uses the room it has: at most one letter and the ellipsis's side bearing short of it.
        EXPECT_GT(ink.maxX, 10 + width - 16) << width;
    }
}

TEST(Truncation, TextThatFitsIsLeftAlone) {
    TextStyle style{.font = Font::boldSystem(16), .lineBreakMode = LineBreakMode::truncateTail};
    // Text that fits keeps no ellipsis and measures the same as unbounded single-line text.
    EXPECT_EQ(kit::textLines("Saved Photos", Size{200, 20}, style), std::vector<std::string>{"Saved Photos"});
    EXPECT_EQ(kit::textSize("Saved Photos", Size{200, 20}, style), kit::textSize("Saved Photos", style.font));
}

TEST(Truncation, OnSeveralLinesTheLastLineEndsWithTheEllipsis) {
    TextStyle style{
        .font = Font::system(16), .lineBreakMode = LineBreakMode::truncateTail, .maximumLines = 2};
    // With two lines allowed at width 100, only the second line carries the ellipsis, and both
    // lines together still form a prefix of the sentence.
    std::vector<std::string> lines = kit::textLines(sentence, Size{100, 2000}, style);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_FALSE(endsWith(lines[0], ellipsis));
    EXPECT_TRUE(endsWith(lines[1], ellipsis)) << lines[1];
    EXPECT_EQ(sentence.rfind(lines[0] + " " + withoutEllipsis(lines[1]), 0), 0u);
    EXPECT_LE(kit::textSize(sentence, Size{100, 2000}, style).width, 100);
}

TEST(Truncation, TheLastLineReadsLineBreaksAsSpaces) {
    struct Case {
        std::string text;
        int maximumLines;
        std::vector<std::string> lines;
    };
    // On the last allowed line the remaining breaks ("\n", "\r\n" or U+2029) become single spaces.
    // With as many lines as breaks nothing is joined. "a b c" fits in 120 units, so it gets no
    // ellipsis.
    const std::vector<Case> cases = {
        {"a\nb\nc", 1, {"a b c"}},       {"a\r\nb", 1, {"a b"}},   {"a\nb\nc", 2, {"a", "b c"}},
        {"a\nb\nc", 3, {"a", "b", "c"}}, {"a\u2029b", 1, {"a b"}},
    };
    for (const Case& c : cases) {
        TextStyle style{.font = Font::system(16),
                        .lineBreakMode = LineBreakMode::truncateTail,
                        .maximumLines = c.maximumLines};
        EXPECT_EQ(kit::textLines(c.text, Size{120, 2000}, style), c.lines) << c.text;
    }

    TextStyle twoLines{
        .font = Font::system(16), .lineBreakMode = LineBreakMode::truncateTail, .maximumLines = 2};
    // The break after "One" ends the first line, so the truncated second line starts at the start
    // of the sentence.
    std::vector<std::string> lines = kit::textLines("One\n" + sentence, Size{120, 2000}, twoLines);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "One");
    EXPECT_TRUE(endsWith(lines[1], ellipsis)) << lines[1];
    EXPECT_EQ(sentence.rfind(withoutEllipsis(lines[1]), 0), 0u) << lines[1];
}

TEST(Clip, CutsTheLineAtTheEdgeOfTheBox) {
    TextStyle style{.font = Font::system(16), .lineBreakMode = LineBreakMode::clip};
    // Clipping keeps the whole sentence as one line even though it is wider than 100 units; the
    // cut happens only when drawing.
    EXPECT_EQ(kit::textLines(sentence, Size{100, 20}, style), std::vector<std::string>{sentence});

    Surface surface(300, 40, 2);
    surface.draw(sentence, Rect(10, 5, 100, 20), style);
    Ink ink = surface.ink();
    ASSERT_FALSE(ink.empty);
    // The ink must stay inside the box from 10 to 110 yet reach past 109, so it is cut at the box
    // edge.
    EXPECT_GE(ink.minX, 10);
    EXPECT_LE(ink.maxX, 110);
    EXPECT_GT(ink.maxX, 109);
}

TEST(Drawing, AlignmentPlacesTheInkInTheRectangle) {
    struct Case {
        TextAlignment alignment;
        double left; // of the line's box, as a fraction of the room left beside it
    };
    // left is the share of spare room placed before the line: 0 for left, half for centre, all for
    // right.
    const Case cases[] = {{TextAlignment::left, 0}, {TextAlignment::center, 0.5}, {TextAlignment::right, 1}};
    const Rect rect(20, 10, 200, 40);
    for (const Case& c : cases) {
        TextStyle style{.font = Font::boldSystem(17), .alignment = c.alignment};
        double width = kit::textSize("HIM", style.font).width;
        // For example, if "HIM" were 40 units wide, centring in the 200-unit box at x = 20 would
        // put its box at 20 + 0.5 * 160 = 100.
        double left = rect.minX() + c.left * (rect.size.width - width);
        Surface surface(240, 60, 2);
        surface.draw("HIM", rect, style);
        Ink ink = surface.ink();
        ASSERT_FALSE(ink.empty);
        // Capital H, I and M stand almost on the edges of their box: only their side bearings lie between.
        EXPECT_NEAR(ink.minX, left + 1, 1.5) << int(c.alignment);
        EXPECT_NEAR(ink.maxX, left + width - 1, 1.5) << int(c.alignment);
        // The ink's midpoint is held to a closer tolerance than either edge.
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, left + width / 2, 0.5) << int(c.alignment);
    }
}

TEST(Drawing, WrappedLinesAreEachCentred) {
    TextStyle style{.font = Font::system(20), .alignment = TextAlignment::center};
    const std::string text = "HIM HIMHIMHIM";
    // At 120 units wide, the text is expected to break at its one space into two lines.
    ASSERT_EQ(kit::textLines(text, Size{120, 200}, style).size(), 2u);
    Surface surface(140, 80, 2);
    surface.draw(text, Rect(10, 0, 120, 200), style);
    double lineHeight = style.font.lineHeight();
    for (int line = 0; line < 2; ++line) {
        // Each scan looks only at the rows of one line; both lines must centre on 70, the middle
        // of the box from 10 to 130.
        Ink ink = surface.ink(line * lineHeight, (line + 1) * lineHeight);
        ASSERT_FALSE(ink.empty) << line;
        EXPECT_NEAR((ink.minX + ink.maxX) / 2, 70, 0.5) << line;
    }
}

TEST(Drawing, VerticalAlignmentMovesTheBlockWithinTheHeight) {
    Font font = Font::system(16);
    // The spare height is the 100-unit box less one line; centre shifts the line by half of it and
    // bottom by all of it.
    double room = 100 - font.lineHeight();
    struct Case {
        VerticalAlignment alignment;
        double shift;
    };
    const Case cases[] = {{VerticalAlignment::center, room / 2}, {VerticalAlignment::bottom, room}};
    Surface topSurface(120, 120, 2);
    topSurface.draw("Hg", Rect(0, 10, 120, 100), TextStyle{.font = font});
    Ink top = topSurface.ink();
    ASSERT_FALSE(top.empty);
    // The top of a capital H lies below the top of the line, within the ascent.
    EXPECT_GE(top.minY, 10);
    EXPECT_LE(top.minY, 10 + font.ascent() - 16 * 0.6);
    for (const Case& c : cases) {
        Surface surface(120, 120, 2);
        surface.draw("Hg", Rect(0, 10, 120, 100), TextStyle{.font = font, .verticalAlignment = c.alignment});
        Ink ink = surface.ink();
        // The top and bottom of the ink both move by the same shift, so the block moves without
        // being resized or clipped.
        EXPECT_NEAR(ink.minY - top.minY, c.shift, 0.5) << int(c.alignment);
        EXPECT_NEAR(ink.maxY - top.maxY, c.shift, 0.5) << int(c.alignment);
    }
}

TEST(Drawing, TextIsDrawnInItsColour) {
    struct Case {
        kit::Color color;
        std::uint32_t opaquePixel;
    };
    // Colours are RGBA from 0 to 1, and the expected pixel is premultiplied ARGB32: white at half
    // alpha gives 0x80 in every channel, because 0.5 * 255 rounds to 128.
    const Case cases[] = {
        {{1, 0, 0, 1}, 0xffff0000}, {{0, 1, 0, 1}, 0xff00ff00},   {{0, 0, 1, 1}, 0xff0000ff},
        {{1, 1, 1, 1}, 0xffffffff}, {{1, 1, 1, 0.5}, 0x80808080},
    };
    for (const Case& c : cases) {
        Surface surface(80, 60, 2);
        surface.draw("M", Rect(5, 5, 70, 50), TextStyle{.font = Font::boldSystem(40), .color = c.color});
        // The most opaque pixel lies inside a glyph where coverage is full, so it shows the colour
        // without edge blending; with a strict comparison the first such pixel found is kept.
        std::uint32_t mostOpaque = 0;
        for (int y = 0; y < surface.pixelHeight(); ++y)
            for (int x = 0; x < surface.pixelWidth(); ++x)
                if (alphaOf(surface.pixel(x, y)) > alphaOf(mostOpaque))
                    mostOpaque = surface.pixel(x, y);
        EXPECT_EQ(mostOpaque, c.opaquePixel) << std::hex << mostOpaque;
    }
}

TEST(Drawing, ShadowIsTheTextMovedByItsOffsetInItsColour) {
    const Rect rect(10, 10, 100, 30);
    TextStyle plain{.font = Font::boldSystem(20), .color = {1, 1, 1, 1}};
    Surface plainSurface(130, 60, 2);
    plainSurface.draw("Send", rect, plain);
    Ink text = plainSurface.ink();

    TextStyle shadowed = plain;
    // The shadow is offset 3 units right and 4 units down.
    shadowed.shadow = kit::TextShadow{.color = {0, 0, 0, 1}, .offset = {3, 4}};
    Surface surface(130, 60, 2);
    surface.draw("Send", rect, shadowed);
    // Only fully covered pixels of exactly white or black count, so edges where text and shadow
    // blend are left out.
    auto isWhite = [](std::uint32_t pixel) { return pixel == 0xffffffff; };
    auto isBlack = [](std::uint32_t pixel) { return pixel == 0xff000000; };
    Ink white = surface.inkWhere(isWhite);
    Ink black = surface.inkWhere(isBlack);
    ASSERT_FALSE(white.empty);
    ASSERT_FALSE(black.empty);
    // The text is drawn over its shadow, so all of it stays white; the shadow shows below and right.
    EXPECT_EQ(white.minX, plainSurface.inkWhere(isWhite).minX);
    // The shadow's right and bottom edges are the text's edges moved by the offset.
    EXPECT_NEAR(black.maxX, text.maxX + 3, 0.5);
    EXPECT_NEAR(black.maxY, text.maxY + 4, 0.5);
    Ink all = surface.ink();
    // All the ink starts where the plain text does, so the shadow adds nothing above or to the
    // left.
    EXPECT_EQ(all.minX, text.minX);
    EXPECT_EQ(all.minY, text.minY);
}

TEST(Drawing, MeasurementsDoNotDependOnTheDrawingScale) {
    TextStyle style{.font = Font::system(16), .lineBreakMode = LineBreakMode::truncateTail};
    const std::string texts[] = {"Album options", "Empty Trash", sentence};
    std::vector<Size> before;
    // Sizes are measured before any surface exists, then compared after drawing at scale 1 and 2,
    // so drawing at a scale must not change measurements.
    for (const std::string& text : texts)
        before.push_back(kit::textSize(text, Size{180, 20}, style));

    Ink inks[2];
    for (int scale : {1, 2}) {
        Surface surface(200, 30, scale);
        surface.draw(texts[0], Rect(0, 0, 180, 20), style);
        // scale - 1 maps scales 1 and 2 to slots 0 and 1.
        inks[scale - 1] = surface.ink();
        for (std::size_t index = 0; index < std::size(texts); ++index)
            EXPECT_EQ(kit::textSize(texts[index], Size{180, 20}, style), before[index]) << scale;
    }
    // The same glyphs at the same places: the ink differs only by the coarser pixels at scale 1.
    EXPECT_NEAR(inks[0].minX, inks[1].minX, 1);
    EXPECT_NEAR(inks[0].maxX, inks[1].maxX, 1);
    EXPECT_NEAR(inks[0].minY, inks[1].minY, 1);
    EXPECT_NEAR(inks[0].maxY, inks[1].maxY, 1);
    // At scale 2 the drawn ink ends within half a unit past the measured width.
    EXPECT_LE(inks[1].maxX, before[0].width + 0.5);
}

TEST(Drawing, OtherThreadsMeasureTheSame) {
    TextStyle style{.font = Font::boldSystem(15), .lineBreakMode = LineBreakMode::wordWrap};
    Size here = kit::textSize(sentence, Size{120, 2000}, style);
    Size there;
    // The lambda captures by reference, and join() finishes the thread before there is read.
    std::thread([&] { there = kit::textSize(sentence, Size{120, 2000}, style); }).join();
    EXPECT_EQ(there, here);
}

TEST(BadInput, BytesThatAreNotUtf8ShowAsReplacementCharacters) {
    struct Case {
        std::string text;
        std::string shown;
    };
    // The expected strings show each bad byte or sequence replaced by one or more U+FFFD. The
    // first literal is split so that c is not read as part of the \xfe hex escape, and the NUL
    // case gives its length so the string keeps the NUL.
    const std::vector<Case> cases = {
        {"ab\xff\xfe"
         "c",
         "ab\uFFFD\uFFFDc"},
        {"Album \xc3", "Album \uFFFD"},
        {std::string("a\0b", 3), "a\uFFFDb"},
        {"\xed\xa0\x80x", "\uFFFD\uFFFD\uFFFDx"},
        {"\xc0\xaf", "\uFFFD\uFFFD"},
    };
    for (const Case& c : cases)
        for (LineBreakMode mode :
             {LineBreakMode::wordWrap, LineBreakMode::truncateTail, LineBreakMode::clip}) {
            TextStyle style{.font = Font::system(16), .lineBreakMode = mode};
            // Each bad input fits on one line at 300 units wide.
            EXPECT_EQ(kit::textLines(c.text, Size{300, 100}, style), std::vector<std::string>{c.shown});
            // Bad text measures the same as its replacement text.
            EXPECT_EQ(kit::textSize(c.text, Size{300, 100}, style), kit::textSize(c.shown, style.font));
            Surface surface(320, 40, 2);
            surface.draw(c.text, Rect(0, 0, 300, 40), style);
            EXPECT_FALSE(surface.ink().empty);
        }
}

TEST(BadInput, VeryLongTextStaysWithinItsBox) {
    std::string words;
    // About 10000 bytes of repeated "photo ".
    while (words.size() < 10000)
        words += "photo ";
    const std::string oneWord(10000, 'x');
    for (const std::string& text : {words, oneWord}) {
        TextStyle truncating{.font = Font::boldSystem(16), .lineBreakMode = LineBreakMode::truncateTail};
        std::vector<std::string> lines = kit::textLines(text, Size{200, 20}, truncating);
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_TRUE(endsWith(lines[0], ellipsis));
        EXPECT_LE(kit::textSize(text, Size{200, 20}, truncating).width, 200);

        TextStyle wrapping{.font = Font::system(16)};
        Size wrapped = kit::textSize(text, Size{200, 2000}, wrapping);
        EXPECT_LE(wrapped.height, 2000);
        // Wrapped height is the number of whole lines that fit in 2000 units times the line
        // height.
        EXPECT_DOUBLE_EQ(wrapped.height,
                         std::floor(2000 / wrapping.font.lineHeight()) * wrapping.font.lineHeight());

        Surface surface(240, 60, 2);
        surface.draw(text, Rect(10, 0, 200, 20), truncating);
        surface.draw(text, Rect(10, 20, 200, 2000), wrapping);
        // The third draw clips with the default font; all three draws share one surface, so the
        // checks below cover them together.
        surface.draw(text, Rect(10, 40, 200, 20), TextStyle{.lineBreakMode = LineBreakMode::clip});
        Ink ink = surface.ink();
        EXPECT_GE(ink.minX, 10);
        EXPECT_LE(ink.maxX, 210);
    }
}

} // namespace
