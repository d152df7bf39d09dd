/*
 * Tests a text field through the window's finger, key and text entry points, and through
 * composited pixels. A tap makes the field first responder when the delegate agrees, and the
 * window is asked to show or hide text input as editing starts and ends. Keys the field does not
 * take go to the window's key handler. Typing and backspace ask the delegate with a byte range
 * before changing the text. Rendering shows the placeholder, secure bullets, rounded border, and a
 * caret in its own blinking layer.
 */
#include "kit/foundation/NotificationCenter.h"
#include "kit/interface/TextField.h"
#include "kit/interface/Window.h"

#include "tests/kit/compositing/LayerTestSupport.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

using kit::Point;
using kit::Rect;
using kit::TextField;
using kit::TextRange;
using kit::Touch;
using layer_testing::Argb;

// Records callbacks as strings and can refuse to begin, change or return; change entries carry a
// byte location, length and replacement, such as "shouldChange 4,0 's'".
class RecordingDelegate : public kit::TextFieldDelegate {
public:
    bool allowBegin = true;
    bool allowChange = true;
    bool allowReturn = true;
    std::vector<std::string> events;
    std::vector<std::string> textsSeenAtChange;

    bool textFieldShouldBeginEditing(const TextField&) override {
        events.push_back("shouldBegin");
        return allowBegin;
    }
    void textFieldDidBeginEditing(TextField&) override { events.push_back("didBegin"); }
    bool textFieldShouldChangeCharacters(TextField&, TextRange range,
                                         const std::string& replacement) override {
        events.push_back("shouldChange " + std::to_string(range.location) + "," +
                         std::to_string(range.length) + " '" + replacement + "'");
        return allowChange;
    }
    // Holds the text as it reads right after each change.
    void textFieldDidChange(TextField& field) override { textsSeenAtChange.push_back(field.text()); }
    bool textFieldShouldReturn(TextField&) override {
        events.push_back("shouldReturn");
        return allowReturn;
    }
    void textFieldDidEndEditing(TextField&) override { events.push_back("didEnd"); }

    // Counts the recorded events that exactly match the given string.
    int count(const std::string& event) const { return int(std::count(events.begin(), events.end(), event)); }
};

/// A white 200 × 30 field at (20, 20) of the landscape screen, rendered at scale 2 for probing.
class TextFieldTest : public layer_testing::LayerTest {
protected:
    void SetUp() override {
        LayerTest::SetUp();
        field->setBackgroundColor(kit::Color{1, 1, 1, 1});
        field->setDelegate(&delegate);
        window->landscapeView()->addSubview(field);
        // Each entry is a request to show (true) or hide (false) text input.
        window->setTextInputHandler([this](bool wanted) { textInputRequests.push_back(wanted); });
    }

    void tap(Point screenPoint) {
        window->handleFinger(Touch::Phase::began, 0, screenPoint);
        window->handleFinger(Touch::Phase::ended, 0, screenPoint);
        clock->advance(1); // the next tap is not a double tap
    }
    // (60, 35) lies inside the field, which spans 20-220 across and 20-50 down.
    void tapField() { tap(Point{60, 35}); }

    void render() { target.composite(*window, 2); }
    /// The darkest red channel in rect (landscape screen points), 255 when all is white.
    int darkest(const Rect& rect) const {
        // The rect is scanned at scale 2, so the field's own rect covers pixels 40-439 across and
        // 40-99 down.
        int result = 255;
        for (int y = int(rect.minY() * 2); y < int(rect.maxY() * 2); ++y)
            for (int x = int(rect.minX() * 2); x < int(rect.maxX() * 2); ++x)
                result = std::min(result, target.at(x, y).red);
        return result;
    }
    /// The first pixel of the field's caret colour in rect (landscape screen points).
    bool showsCaretIn(const Rect& rect) const {
        for (int y = int(rect.minY() * 2); y < int(rect.maxY() * 2); ++y)
            for (int x = int(rect.minX() * 2); x < int(rect.maxX() * 2); ++x) {
                Argb pixel = target.at(x, y);
                // Blue above 200 with red below 120 marks the caret colour, which white, black or
                // grey pixels cannot match.
                if (pixel.blue > 200 && pixel.red < 120)
                    return true;
            }
        return false;
    }

    RecordingDelegate delegate;
    std::vector<bool> textInputRequests;
    std::shared_ptr<kit::Window> window = std::make_shared<kit::Window>();
    std::shared_ptr<TextField> field = std::make_shared<TextField>(Rect(20, 20, 200, 30));
    layer_testing::Target target{960, 640};
    const Rect fieldOnScreen{20, 20, 200, 30};
};

// Taking and giving up the keyboard

TEST_F(TextFieldTest, TapTakesKeyboardAndEscapeGivesItUp) {
    tapField();
    EXPECT_TRUE(field->isEditing());
    EXPECT_EQ(window->firstResponder(), field);
    EXPECT_EQ(delegate.events, (std::vector<std::string>{"shouldBegin", "didBegin"}));

    // Escape ends editing once, and the window is asked to show text input and then to hide it.
    window->handleKey("escape");
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate.count("didEnd"), 1);
    EXPECT_EQ(textInputRequests, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, KeysNoFieldTakesGoToTheWindowsKeyHandler) {
    std::vector<std::string> unhandled;
    window->setKeyHandler([&](const std::string& key) { unhandled.push_back(key); });
    tapField();
    // The field takes the first Escape and stops editing; with no responder left, the second
    // Escape and the arrow key go to the key handler.
    window->handleKey("escape");
    window->handleKey("escape");
    window->handleKey("left");
    EXPECT_EQ(unhandled, (std::vector<std::string>{"escape", "left"}))
        << "the field took the first Escape; then no view had the keyboard";
}

TEST_F(TextFieldTest, LeavingTheWindowGivesUpTheKeyboard) {
    tapField();
    ASSERT_TRUE(field->isEditing());
    // Leaving the view hierarchy ends editing just as Escape does.
    field->removeFromSuperview();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate.count("didEnd"), 1);
    EXPECT_EQ(textInputRequests, (std::vector<bool>{true, false}));
}

TEST_F(TextFieldTest, DelegateCanRefuseToBegin) {
    delegate.allowBegin = false;
    tapField();
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate.count("didBegin"), 0);
    EXPECT_TRUE(textInputRequests.empty());
}

TEST_F(TextFieldTest, TapOutsideTheFieldLeavesKeyboardAlone) {
    tap(Point{300, 200});
    EXPECT_FALSE(field->isEditing());
}

TEST_F(TextFieldTest, AnotherFieldTakingKeyboardEndsEditing) {
    auto other = std::make_shared<TextField>(Rect(20, 100, 200, 30));
    window->landscapeView()->addSubview(other);
    tapField();
    // y 115 lies inside the second field (100-130).
    tap(Point{60, 115});
    EXPECT_TRUE(other->isEditing());
    EXPECT_FALSE(field->isEditing());
    EXPECT_EQ(delegate.count("didEnd"), 1);
    EXPECT_TRUE(field->caretLayer()->isHidden());
    // Its caret stopped blinking.
    advance(TextField::caretBlinkInterval);
    EXPECT_TRUE(field->caretLayer()->isHidden());
    // The keyboard stayed up from one field to the other.
    EXPECT_EQ(textInputRequests, (std::vector<bool>{true}));
}

TEST_F(TextFieldTest, ResignNotificationEndsEditingOfWhicheverFieldHasKeyboard) {
    auto other = std::make_shared<TextField>(Rect(20, 100, 200, 30));
    window->landscapeView()->addSubview(other);
    tapField();
    // Whichever field is editing ends; only field had begun, so one didEnd is recorded.
    TextField::resignAll();
    EXPECT_FALSE(field->isEditing());
    EXPECT_FALSE(other->isEditing());
    EXPECT_EQ(window->firstResponder(), nullptr);
    EXPECT_EQ(delegate.count("didEnd"), 1);
}

TEST_F(TextFieldTest, ReturnGivesUpKeyboardOnlyWhenDelegateAgrees) {
    tapField();
    delegate.allowReturn = false;
    window->handleKey("return");
    EXPECT_TRUE(field->isEditing());
    delegate.allowReturn = true;
    window->handleKey("return");
    EXPECT_FALSE(field->isEditing());
    // Return asks the delegate each time, and only the second, agreed one ends editing.
    EXPECT_EQ(delegate.count("shouldReturn"), 2);
    EXPECT_EQ(delegate.count("didEnd"), 1);
}

TEST_F(TextFieldTest, ClearsOnBeginEditingOnlyWhenAsked) {
    field->setText("Old");
    tapField();
    EXPECT_EQ(field->text(), "Old");
    window->handleKey("escape");
    // The flag takes effect at the next begin, which empties the text.
    field->setClearsOnBeginEditing(true);
    tapField();
    EXPECT_EQ(field->text(), "");
}

// Typing

TEST_F(TextFieldTest, TypingAppendsAndTellsDelegateEachTime) {
    tapField();
    for (const char* letter : {"T", "r", "i", "p", "s"})
        window->handleText(letter);
    EXPECT_EQ(field->text(), "Trips");
    EXPECT_EQ(delegate.textsSeenAtChange, (std::vector<std::string>{"T", "Tr", "Tri", "Trip", "Trips"}));
    // Appending 's' after "Trip" asks to replace the empty range at byte 4.
    EXPECT_EQ(delegate.count("shouldChange 4,0 's'"), 1);
}

TEST_F(TextFieldTest, TypingWithoutKeyboardChangesNothing) {
    // No field is editing, so the text goes nowhere and no delegate is told.
    window->handleText("x");
    EXPECT_EQ(field->text(), "");
    EXPECT_TRUE(delegate.textsSeenAtChange.empty());
}

TEST_F(TextFieldTest, BackspaceRemovesOneWholeCharacter) {
    struct Case {
        std::string before, after;
    };
    const Case cases[] = {
        {"Zo\xC3\xAB", "Zo"},       // ë takes two bytes
        {"a\xF0\x9F\x98\x80", "a"}, // an emoji takes four
        {"\xE2\x82\xAC", ""},       // € takes three and is all there is
        {"ab", "a"},
    };
    tapField();
    for (const Case& c : cases) {
        // The text is set directly between cases, while the field stays in editing.
        field->setText(c.before);
        window->handleKey("backspace");
        EXPECT_EQ(field->text(), c.after) << c.before;
    }
}

TEST_F(TextFieldTest, BackspaceOnEmptyTextAsksNobody) {
    tapField();
    window->handleKey("backspace");
    // Backspace on empty text makes no request and no change.
    EXPECT_EQ(delegate.count("shouldChange 0,0 ''"), 0);
    EXPECT_TRUE(delegate.textsSeenAtChange.empty());
}

TEST_F(TextFieldTest, BackspaceAsksWithRangeOfLastCharacter) {
    tapField();
    field->setText("Zo\xC3\xAB");
    window->handleKey("backspace");
    // "Zoë" takes four bytes, and ë is bytes 2 and 3, so the range is location 2, length 2.
    EXPECT_EQ(delegate.count("shouldChange 2,2 ''"), 1);
}

TEST_F(TextFieldTest, DelegateCanRefuseChanges) {
    tapField();
    field->setText("Trip");
    delegate.allowChange = false;
    // Both the insertion and the deletion are refused, and neither reports a change.
    window->handleText("s");
    window->handleKey("backspace");
    EXPECT_EQ(field->text(), "Trip");
    EXPECT_TRUE(delegate.textsSeenAtChange.empty());
}

// Drawing

TEST_F(TextFieldTest, PlaceholderIsGreyAndShownOnlyWhileEmpty) {
    field->setPlaceholder("WWWWWWWWWW");
    render();
    int placeholder = darkest(fieldOnScreen);
    // A darkest red between 120 and 230 means grey glyphs, neither white nor black text.
    EXPECT_GT(placeholder, 120);
    EXPECT_LT(placeholder, 230);

    field->setText("i");
    render();
    // Real text draws darker than 80.
    EXPECT_LT(darkest(fieldOnScreen), 80);
    // Where the placeholder's letters were, right of the short text, all is white.
    EXPECT_EQ(darkest(Rect(40, 20, 150, 30)), 255);
}

TEST_F(TextFieldTest, SecureEntryDrawsABulletPerCharacterAndKeepsTheText) {
    // Reads the red channel over the field's own pixels, 40-439 across and 40-99 down.
    auto pixels = [&] {
        render();
        std::vector<int> reds;
        for (int y = 40; y < 100; ++y)
            for (int x = 40; x < 440; ++x)
                reds.push_back(target.at(x, y).red);
        return reds;
    };
    // "päss" is four characters in five bytes.
    field->setText("p\u00e4ss");
    auto plain = pixels();
    field->setSecureTextEntry(true);
    auto secure = pixels();
    EXPECT_EQ(field->text(), "p\u00e4ss") << "only the drawing hides it";
    EXPECT_NE(secure, plain);

    field->setSecureTextEntry(false);
    field->setText("\u2022\u2022\u2022\u2022");
    // Four bullets of three bytes each must draw exactly like secure "päss", so the count follows
    // characters, not bytes.
    EXPECT_EQ(pixels(), secure) << "one bullet for each character, however many bytes it takes";

    tapField();
    field->setSecureTextEntry(true);
    field->setText("iiii");
    double caret = field->caretLayer()->frame().minX();
    // The caret's x, within 1 point, is the width of four bullets.
    EXPECT_NEAR(caret, kit::textSize("\u2022\u2022\u2022\u2022", field->font()).width, 1)
        << "the caret follows the bullets, not the hidden text";
}

TEST_F(TextFieldTest, RoundedBorderIsDrawnAndMovesTextIn) {
    field->setText("W");
    render();
    // Without a border, the W reaches the field's first two points.
    EXPECT_LT(darkest(Rect(20, 20, 2, 30)), 80); // the W touches the left edge
    field->setBorderStyle(TextField::BorderStyle::roundedRect);
    render();
    // At 20-21 across, the border draws a line lighter than text.
    int edge = darkest(Rect(20, 30, 1, 10));
    EXPECT_LT(edge, 230); // the border line
    EXPECT_GT(edge, 80);  // not text
    // Inside the border, 22-27 across stays white, so the text is moved in.
    EXPECT_EQ(darkest(Rect(22, 25, 5, 20)), 255);
}

TEST_F(TextFieldTest, CaretBlinksWithoutRedrawingText) {
    field->setText("Trips");
    tapField();
    render();
    EXPECT_TRUE(showsCaretIn(fieldOnScreen));
    // The text layer is not marked for redraw, since the caret lives in its own layer.
    EXPECT_FALSE(field->layer()->needsDisplay());

    // Each blink interval toggles the caret, hidden, shown, hidden, without marking the text layer
    // for redraw.
    for (bool shown : {false, true, false}) {
        advance(TextField::caretBlinkInterval);
        EXPECT_EQ(field->caretLayer()->isHidden(), !shown);
        EXPECT_FALSE(field->layer()->needsDisplay());
        render();
        EXPECT_EQ(showsCaretIn(fieldOnScreen), shown);
    }
    window->handleKey("escape");
    // Once editing ends, the caret no longer shows.
    render();
    EXPECT_FALSE(showsCaretIn(fieldOnScreen));
}

TEST_F(TextFieldTest, CaretStandsAtEndOfText) {
    tapField();
    double empty = field->caretLayer()->frame().minX();
    window->handleText("Trips");
    double typed = field->caretLayer()->frame().minX();
    // The caret moves right by the typed text's width, within 1 point.
    EXPECT_NEAR(typed - empty, kit::textSize("Trips", field->font()).width, 1);
    render();
    // No caret pixel shows left of the text's end, but one shows in the 4 points starting a point
    // before it.
    EXPECT_FALSE(showsCaretIn(Rect(20, 20, typed - 2, 30)));
    EXPECT_TRUE(showsCaretIn(Rect(20 + typed - 1, 20, 4, 30)));
}

TEST_F(TextFieldTest, LongTextKeepsItsEndInViewWhileEditing) {
    tapField();
    std::string longText(40, 'W');
    // Forty Ws and a dot are far wider than the 200-point field.
    window->handleText(longText);
    window->handleText(".");
    render();
    Rect caret = field->caretLayer()->frame();
    // The caret stays inside the field's bounds.
    EXPECT_LE(caret.maxX(), field->bounds().maxX());
    EXPECT_TRUE(showsCaretIn(fieldOnScreen));
    // The end of the text, not the start, fills the field: the dot ends right before the caret,
    // where the start of the text would have put a W.
    EXPECT_LT(darkest(Rect(20 + caret.minX() - 3, 20, 2, 30)), 80);
    // The top 12 points of that strip stay white: a dot reaches only the lower part of the line,
    // while a W would darken this band too.
    EXPECT_EQ(darkest(Rect(20 + caret.minX() - 3, 20, 2, 12)), 255);
}

} // namespace
