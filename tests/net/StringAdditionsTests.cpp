#include "net/StringAdditions.h"

#include <gtest/gtest.h>

TEST(StringAdditionsTests, ContainsStringFindsNonEmptyParts) {
    struct Case {
        const char* text;
        std::optional<std::string_view> part;
        bool ignoringCase;
        bool found;
    };
    const Case cases[] = {
        {"render.lookup", "lookup", false, true},
        {"render.lookup", "LOOKUP", false, false},
        {"render.lookup", "LOOKUP", true, true},
        {"Render", "rEND", true, true},
        {"render", "render.lookup", true, false},
        {"render", "", false, false},
        {"", "", false, false},
        {"render", std::nullopt, false, false},
        {"render", std::nullopt, true, false},
        {"Zoë", "ë", false, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(containsString(c.text, c.part, c.ignoringCase), c.found)
            << c.text << " / " << c.part.value_or("(absent)") << " / " << c.ignoringCase;
}

TEST(StringAdditionsTests, OnlyWhitespaceMeansSpacesTabsAndLineFeeds) {
    struct Case {
        const char* text;
        bool blank;
    };
    const Case cases[] = {
        {"", true},    {" ", true},   {"\t\n  \n", true}, {"\r", false}, {" \r\n", false},
        {"\v", false}, {"\f", false}, {" x ", false},     {"ë", false},  {"\xc2\xa0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(onlyWhitespace(c.text), c.blank) << '"' << c.text << '"';
}

TEST(StringAdditionsTests, EscapedStringEscapesMarkupThenURLThenAmpersands) {
    struct Case {
        const char* text;
        const char* escaped;
    };
    const Case cases[] = {
        {"<&>", "%26lt;%26%26gt;"},
        {"<", "%26lt;"},
        {"tom & jerry", "tom%20%26%20jerry"},
        {"Zoë", "Zo%C3%AB"},
        {"100%", "100%25"},
        {"a#b", "a%23b"},
        {"\"{}|\\^[]`", "%22%7B%7D%7C%5C%5E%5B%5D%60"},
        {"line\nnext\t", "line%0Anext%09"},
        {"Az09-_.!~*'();/?:@=+$,", "Az09-_.!~*'();/?:@=+$,"},
        {"", ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(escapedString(c.text), c.escaped) << c.text;
}

TEST(StringAdditionsTests, SafeAppendStringSkipsAbsentText) {
    std::string text = "render";
    safeAppendString(text, std::nullopt);
    EXPECT_EQ(text, "render");
    safeAppendString(text, "");
    EXPECT_EQ(text, "render");
    safeAppendString(text, ".lookup");
    std::optional<std::string> missing;
    safeAppendString(text, missing);
    safeAppendString(text, std::optional<std::string>(" done"));
    EXPECT_EQ(text, "render.lookup done");
}
