/*
 * Checks that parseScript turns script text into ScriptCommand values, one for each command line,
 * and refuses a malformed line with a message in the "script" domain that starts with its 1-based
 * line number. Table-driven cases compare whole commands through the command helper, which gives
 * the fields a kind does not use their defaults, so equality depends only on what the line set.
 * Blank lines and # comments produce nothing but still advance the line count, and the first bad
 * line is the one reported.
 */
#include "kit/display/ScriptCommand.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

using kit::Point;
using kit::ScriptCommand;
using Kind = kit::ScriptCommand::Kind;

// Builds an expected command with its fields in aggregate order (kind, from, to, seconds, text,
// line); hold keeps its default, so holddrag expectations set it afterwards.
ScriptCommand command(Kind kind, int line, Point from = {}, Point to = {}, double seconds = 0,
                      std::string text = {}) {
    return ScriptCommand{kind, from, to, seconds, std::move(text), line};
}

TEST(ScriptCommandTests, GoodLinesParse) {
    const struct {
        std::string line;
        ScriptCommand expected;
    } cases[] = {
        {"tap 100 50", command(Kind::tap, 1, {100, 50})},
        {"  tap\t12.5   7.25  ", command(Kind::tap, 1, {12.5, 7.25})},
        {"doubletap 1e2 -3", command(Kind::doubleTap, 1, {100, -3})},
        {"hold 10 20 0.8", command(Kind::hold, 1, {10, 20}, {}, 0.8)},
        {"drag 1 2 3 4 0", command(Kind::drag, 1, {1, 2}, {3, 4}, 0)},
        {"holddrag 1 2 3 4 0.3 0.5",
         [] {
             // For holddrag the fifth number becomes hold and the sixth becomes seconds, so
             // "holddrag 1 2 3 4 0.3 0.5" gives hold 0.3 and seconds 0.5.
             ScriptCommand held = command(Kind::holdDrag, 1, {1, 2}, {3, 4}, 0.5);
             held.hold = 0.3;
             return held;
         }()},
        {"type hello  world ", command(Kind::type, 1, {}, {}, 0, "hello  world")},
        {"type # not a comment", command(Kind::type, 1, {}, {}, 0, "# not a comment")},
        {"key return", command(Kind::key, 1, {}, {}, 0, "return")},
        {"key 7", command(Kind::key, 1, {}, {}, 0, "7")},
        {"key Return", command(Kind::key, 1, {}, {}, 0, "return")},
        {"key ESCAPE", command(Kind::key, 1, {}, {}, 0, "escape")},
        {"key Q", command(Kind::key, 1, {}, {}, 0, "q")},
        {"pick /photos/My Trip/1.jpg", command(Kind::pick, 1, {}, {}, 0, "/photos/My Trip/1.jpg")},
        {"send loadBeachAlbum: ", command(Kind::send, 1, {}, {}, 0, "loadBeachAlbum:")},
        {"wait 2", command(Kind::wait, 1, {}, {}, 2)},
        {"shot out dir/Screen.PNG", command(Kind::shot, 1, {}, {}, 0, "out dir/Screen.PNG")},
        {"quit\r", command(Kind::quit, 1)},
    };
    // Each line is parsed on its own, and SCOPED_TRACE names the line of any case that fails.
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.line);
        auto parsed = kit::parseScript(entry.line);
        ASSERT_TRUE(parsed) << parsed.error().describe();
        ASSERT_EQ(parsed.value().size(), 1u);
        EXPECT_EQ(parsed.value()[0], entry.expected);
    }
}

// Command names are case-sensitive, so "Tap" is unknown, while key names are matched regardless of
// case but quoted as written. Numeric commands report the count they expect, their usage and the
// count they got. A bad number is quoted, and overflow such as 1e400, inf and nan all count as not
// finite.
TEST(ScriptCommandTests, BadLinesAreRefusedWithTheirProblem) {
    const struct {
        std::string line;
        std::string problem;
    } cases[] = {
        {"tapp 1 2", "unknown command \"tapp\""},
        {"Tap 1 2", "unknown command \"Tap\""},
        {"tap 1", "tap takes 2 numbers (tap X Y), not 1"},
        {"tap 1 2 3", "tap takes 2 numbers (tap X Y), not 3"},
        {"doubletap", "doubletap takes 2 numbers (doubletap X Y), not 0"},
        {"hold 1 2", "hold takes 3 numbers (hold X Y SECONDS), not 2"},
        {"drag 1 2 3 4", "drag takes 5 numbers (drag X1 Y1 X2 Y2 SECONDS), not 4"},
        {"tap one 2", "\"one\" is not a finite number"},
        {"tap 1,5 2", "\"1,5\" is not a finite number"},
        {"tap 1 inf", "\"inf\" is not a finite number"},
        {"wait -1", "seconds cannot be negative"},
        {"wait nan", "\"nan\" is not a finite number"},
        {"hold 1 2 -0.5", "seconds cannot be negative"},
        {"holddrag 1 2 3 4 -1 0", "seconds cannot be negative"},
        {"holddrag 1 2 3 4 1", "holddrag takes 6 numbers (holddrag X1 Y1 X2 Y2 HOLD SECONDS), not 5"},
        {"drag 1 2 3 4 1e400", "\"1e400\" is not a finite number"},
        {"wait", "wait takes 1 numbers (wait SECONDS), not 0"},
        {"type", "type needs TEXT"},
        {"type    ", "type needs TEXT"},
        {"pick", "pick needs PATH"},
        {"send", "send needs ACTION"},
        {"key", "key needs NAME"},
        {"key enter", "unknown key \"enter\""},
        {"key Enter", "unknown key \"Enter\""},
        {"key a b", "unknown key \"a b\""},
        {"shot", "shot needs FILE.png"},
        {"shot screen.jpg", "a shot is written as a .png file, not \"screen.jpg\""},
        {"quit now", "quit takes nothing after it"},
    };
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.line);
        auto parsed = kit::parseScript(entry.line);
        ASSERT_FALSE(parsed);
        EXPECT_EQ(parsed.error().domain, "script");
        EXPECT_EQ(parsed.error().message, "line 1: " + entry.problem);
    }
}

TEST(ScriptCommandTests, BlankLinesAndCommentsAreSkippedButCounted) {
    auto parsed =
        kit::parseScript("# open the first photo\n\n   \ntap 10 20\n  # indented comment\r\nwait 1\n");
    ASSERT_TRUE(parsed) << parsed.error().describe();
    ASSERT_EQ(parsed.value().size(), 2u);
    EXPECT_EQ(parsed.value()[0], command(Kind::tap, 4, {10, 20}));
    EXPECT_EQ(parsed.value()[1], command(Kind::wait, 6, {}, {}, 1));

    // An empty script and one holding only a comment both succeed with no commands.
    EXPECT_TRUE(kit::parseScript("").value().empty());
    EXPECT_TRUE(kit::parseScript("# nothing\n").value().empty());
}

TEST(ScriptCommandTests, FirstBadLineIsNamed) {
    auto parsed = kit::parseScript("tap 1 2\n\nwait x\ntap\n");
    ASSERT_FALSE(parsed);
    EXPECT_EQ(parsed.error().message, "line 3: \"x\" is not a finite number");
}

} // namespace
