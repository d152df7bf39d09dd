/*
 * Tests Label by adding labels to a 200 × 100 point root and rendering at scale 2 into 400 × 200
 * pixels, then comparing the bounds of the painted ink. The tests cover truncation that stays
 * within the frame, shrinking to a minimum font size before cutting, and placement by alignment.
 * CountingLabel counts draw calls, which shows that the label redraws only when a property's value
 * actually changes. Other tests cover highlighted and shadow colours, and sizeThatFits against
 * textSize and the font's line height.
 */
#include "kit/compositing/Layer.h"
#include "kit/graphics/Text.h"
#include "kit/interface/Label.h"

#include "ControlTestSupport.h"
#include "tests/kit/compositing/LayerTestSupport.h"

#include <cmath>
#include <functional>
#include <gtest/gtest.h>

namespace {

using control_testing::Ink;
using control_testing::inkIn;
using kit::Label;
using kit::Rect;
using kit::Size;
using kit::View;

// Long enough to overflow the 60 and 120 point frames used below.
const std::string longText = "The quick brown fox jumps over the lazy dog";

/// Counts how often the label draws.
class CountingLabel : public Label {
public:
    using Label::Label;
    // Raised once for each draw call, so tests can tell a redraw from a reused drawing.
    int draws = 0;

protected:
    void draw(cairo_t* cairo, const Rect& rect) override {
        ++draws;
        // The count is taken before delegating, so the painted output matches a plain Label.
        Label::draw(cairo, rect);
    }
};

class LabelTest : public layer_testing::LayerTest {
protected:
    /// Renders the root at scale 2 into a 400 × 200 pixel target.
    void render() { target.render(*root->layer(), 2); }
    /// The ink inside the label's frame (pixels) and the ink anywhere.
    Ink inkOf(const Label& label) const {
        Rect frame = label.frame();
        // Frame points become target pixels by doubling; for example, a frame of (10, 10, 60, 24)
        // covers pixels 20...140 by 20...68.
        return inkIn(target, int(frame.minX() * 2), int(frame.minY() * 2), int(frame.maxX() * 2),
                     int(frame.maxY() * 2));
    }
    Ink allInk() const { return inkIn(target, 0, 0, 400, 200); }

    std::shared_ptr<View> root = std::make_shared<View>(Rect(0, 0, 200, 100));
    layer_testing::Target target{400, 200};
};

TEST_F(LabelTest, TextStaysInsideTheFrameAndIsCutToItsWidth) {
    auto narrow = std::make_shared<Label>(Rect(10, 10, 60, 24));
    narrow->setText(longText);
    root->addSubview(narrow);
    render();
    Ink inside = inkOf(*narrow);
    Ink everywhere = allInk();
    ASSERT_FALSE(everywhere.empty());
    // All the ink falls inside the label's frame, so no text overflows it.
    EXPECT_EQ(everywhere.minX, inside.minX);
    EXPECT_EQ(everywhere.maxX, inside.maxX);
    EXPECT_EQ(everywhere.minY, inside.minY);
    EXPECT_EQ(everywhere.maxY, inside.maxY);
    // Truncated text (with its "…") fills most of the width, and centres in the height.
    EXPECT_GT(inside.maxX, 20 + 60 * 2 - 30);
    // The frame's pixel rows run from 20 to 68, so centred text has its middle near 44.
    EXPECT_NEAR((inside.minY + inside.maxY) / 2.0, (20 + 68) / 2.0, 6);

    // Widening the frame to 180 points lays the text out again, which is expected to push the ink
    // more than 100 pixels further right.
    narrow->setFrame(Rect(10, 10, 180, 24));
    render();
    EXPECT_GT(inkOf(*narrow).maxX, inside.maxX + 100);
}

TEST_F(LabelTest, ATextTooWideShrinksToItsMinimumSizeBeforeItIsCut) {
    // The same text at the same width: set as it is, shrunk, and short enough to keep its size.
    const struct {
        const char* text;
        double minimumFontSize;
        double top;
    } rows[] = {{"Delete Photos Permanently", 0, 0}, {"Delete Photos Permanently", 8, 30}, {"Delete", 8, 60}};
    std::vector<std::shared_ptr<Label>> labels;
    for (const auto& row : rows) {
        // The three 120 × 28 labels are stacked at y 0, 30 and 60 so that their ink does not
        // overlap.
        auto label = std::make_shared<Label>(Rect(10, row.top, 120, 28));
        label->setFont(kit::Font::boldSystem(17));
        label->setText(row.text);
        label->setMinimumFontSize(row.minimumFontSize);
        root->addSubview(label);
        labels.push_back(label);
    }
    render();
    Ink cut = inkOf(*labels[0]), shrunk = inkOf(*labels[1]), kept = inkOf(*labels[2]);
    ASSERT_FALSE(cut.empty() || shrunk.empty() || kept.empty());
    // Shrunk text is shorter, still fills most of the width, and ends inside the frame.
    EXPECT_LT(shrunk.maxY - shrunk.minY, cut.maxY - cut.minY);
    // The frame's right edge is pixel 20 + 240 = 260; the shrunk text ends within 24 pixels of it.
    EXPECT_GT(shrunk.maxX, 20 + 120 * 2 - 24);
    EXPECT_LT(shrunk.maxX, 20 + 120 * 2);
    EXPECT_EQ(kept.maxY - kept.minY, cut.maxY - cut.minY) << "a text that fits keeps the label's size";

    // The minimum holds: a text far too long is cut at that size, no smaller.
    labels[1]->setText(longText + longText);
    // The doubled text cannot fit even at 14 points, so it is cut at that size.
    labels[1]->setMinimumFontSize(14);
    render();
    Ink floor = inkOf(*labels[1]);
    // 14/17 is about 0.82, so ink above 70% of the 17 point height shows that the font did not
    // shrink below the minimum.
    EXPECT_GT(floor.maxY - floor.minY, (cut.maxY - cut.minY) * 0.7);
}

TEST_F(LabelTest, DrawsAgainOnlyWhenAPropertyChanges) {
    auto label = std::make_shared<CountingLabel>(Rect(10, 10, 100, 24));
    root->addSubview(label);
    label->setText("Albums");
    render();
    // The first render draws once.
    ASSERT_EQ(label->draws, 1);

    // Only the frame moves, and the text and colour are set again to values the test treats as
    // unchanged, so no redraw is expected.
    label->setFrame(Rect(40, 50, 100, 24));
    label->setText("Albums");
    label->setTextColor({0, 0, 0, 1});
    render();
    EXPECT_EQ(label->draws, 1) << "moving or setting the same values";
    EXPECT_FALSE(inkOf(*label).empty()) << "the stored drawing moved with the label";

    struct Change {
        const char* what;
        std::function<void(Label&)> apply;
    };
    // Each change is applied in turn to the same label and differs from the state before it, so
    // each must cause exactly one draw.
    for (const Change& change : {
             Change{"text", [](Label& l) { l.setText("Photos"); }},
             Change{"font", [](Label& l) { l.setFont(kit::Font::boldSystem(12)); }},
             Change{"colour",
                    [](Label& l) {
                        l.setTextColor({1, 0, 0, 1});
                    }},
             Change{"alignment", [](Label& l) { l.setTextAlignment(kit::TextAlignment::right); }},
             Change{"lines", [](Label& l) { l.setNumberOfLines(2); }},
             Change{"line breaks", [](Label& l) { l.setLineBreakMode(kit::LineBreakMode::clip); }},
             Change{"shadow",
                    [](Label& l) {
                        l.setShadowColor(kit::Color{0, 0, 0, 1});
                    }},
             Change{"shadow offset",
                    [](Label& l) {
                        l.setShadowOffset({0, 1});
                    }},
             Change{"highlight", [](Label& l) { l.setHighlighted(true); }},
             Change{"highlight colour",
                    [](Label& l) {
                        l.setHighlightedTextColor(kit::Color{0, 0, 1, 1});
                    }},
         }) {
        SCOPED_TRACE(change.what);
        int before = label->draws;
        change.apply(*label);
        render();
        EXPECT_EQ(label->draws, before + 1);
    }
}

TEST_F(LabelTest, AlignmentPlacesTheTextInTheWidth) {
    struct Case {
        kit::TextAlignment alignment;
        double expectedMidX; // pixels
    };
    // expectedMidX is read only for centre alignment; pixel 200 is the middle of the 200 point
    // (400 pixel) frame.
    for (const Case& test : {Case{kit::TextAlignment::left, -1}, Case{kit::TextAlignment::center, 200},
                             Case{kit::TextAlignment::right, -1}}) {
        auto label = std::make_shared<Label>(Rect(0, 0, 200, 30));
        label->setText("Hi");
        label->setTextAlignment(test.alignment);
        root->addSubview(label);
        render();
        Ink ink = inkOf(*label);
        // Removing the label after each render keeps each case's ink apart.
        label->removeFromSuperview();
        ASSERT_FALSE(ink.empty());
        switch (test.alignment) {
        case kit::TextAlignment::left:
            // Left-aligned "Hi" ends before pixel 60; right-aligned text starts after pixel 340,
            // near the frame's 400 pixel edge.
            EXPECT_LT(ink.maxX, 60);
            break;
        case kit::TextAlignment::center:
            EXPECT_NEAR(ink.midX(), test.expectedMidX, 4);
            break;
        case kit::TextAlignment::right:
            EXPECT_GT(ink.minX, 340);
            break;
        }
    }
}

TEST_F(LabelTest, HighlightedTextTakesTheHighlightedColourAndShadowsShowTheirs) {
    auto label = std::make_shared<Label>(Rect(10, 10, 100, 30));
    label->setText("Settings");
    label->setTextColor({1, 0, 0, 1});
    root->addSubview(label);
    // hasPixel scans every pixel of the 400 × 200 target until the predicate matches.
    auto hasPixel = [this](auto predicate) {
        for (int y = 0; y < 200; ++y)
            for (int x = 0; x < 400; ++x)
                if (predicate(target.at(x, y)))
                    return true;
        return false;
    };
    // Each predicate needs its channel strong and a competing channel at zero, so blended colours
    // do not match.
    auto reddish = [](layer_testing::Argb p) { return p.alpha > 128 && p.red > 128 && p.blue == 0; };
    auto bluish = [](layer_testing::Argb p) { return p.alpha > 128 && p.blue > 128 && p.red == 0; };
    auto greenish = [](layer_testing::Argb p) { return p.alpha > 128 && p.green > 128 && p.red == 0; };

    label->setHighlighted(true);
    render();
    // A highlighted label with no highlighted colour set keeps its own text colour.
    EXPECT_TRUE(hasPixel(reddish)) << "without a highlighted colour the text keeps its own";

    label->setHighlightedTextColor(kit::Color{0, 0, 1, 1});
    render();
    EXPECT_TRUE(hasPixel(bluish));
    // Once set, the highlighted colour replaces the red text colour entirely.
    EXPECT_FALSE(hasPixel(reddish));

    label->setHighlighted(false);
    label->setShadowColor(kit::Color{0, 1, 0, 1});
    // A green shadow 3 points down shows beside the red letters, which are no longer highlighted.
    label->setShadowOffset({0, 3});
    render();
    EXPECT_TRUE(hasPixel(reddish));
    EXPECT_TRUE(hasPixel(greenish)) << "the shadow shows below the letters";
}

TEST_F(LabelTest, SizeThatFitsMeasuresTheText) {
    Label label;
    label.setText(longText);
    // The test expects the label's default font to measure like the 17 point system font.
    kit::Font font = kit::Font::system(17);
    Size natural = kit::textSize(longText, font);

    Size oneLine = label.sizeThatFits({50, 10});
    // On a single line, sizeThatFits ignores both the 50 point width and the 10 point height
    // offered, and rounds the text size up.
    EXPECT_EQ(oneLine.width, std::ceil(natural.width)) << "one line ignores the width offered";
    EXPECT_EQ(oneLine.height, std::ceil(font.lineHeight()));

    // Zero lines means no limit, so the text wraps within 120 points onto at least three lines.
    label.setNumberOfLines(0);
    Size wrapped = label.sizeThatFits({120, 10});
    EXPECT_LE(wrapped.width, 120);
    EXPECT_GE(wrapped.height, 3 * font.lineHeight());

    label.setNumberOfLines(2);
    Size twoLines = label.sizeThatFits({120, 10});
    // A limit of two lines caps the height at twice the line height, rounded up.
    EXPECT_EQ(twoLines.height, std::ceil(2 * font.lineHeight()));

    label.setText("");
    // Empty text measures as zero in both directions.
    EXPECT_EQ(label.sizeThatFits({120, 10}), (Size{0, 0}));

    label.setText("Loading...");
    label.setNumberOfLines(1);
    // sizeToFit sets the frame's size to the single-line measurement, rounded up.
    label.sizeToFit();
    EXPECT_EQ(label.frame().size,
              (Size{std::ceil(kit::textSize("Loading...", font).width), std::ceil(font.lineHeight())}));
}

} // namespace
