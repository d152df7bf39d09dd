/*
 * Checks three helpers from vlFunctions through tables of input and expected output: spelling
 * small integers as words, capitalizing each word of a phrase, and creating one folder only when
 * nothing is at its path.
 */
#include "core/vlFunctions.h"
#include "kit/foundation/Files.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

TEST(ReadableStringForInt, WordsUpToTwelveThenDigits) {
    struct Case {
        int n;
        const char* text;
    };
    // Words cover only 0 to 12; 13 and up, and every negative number, print as digits.
    const Case cases[] = {{0, "zero"}, {1, "one"},   {7, "seven"}, {12, "twelve"},
                          {13, "13"},  {100, "100"}, {-1, "-1"},   {-13, "-13"}};
    for (const auto& c : cases)
        EXPECT_EQ(vlReadableStringForInt(c.n), c.text) << c.n;
}

TEST(CapitalizedString, EveryWordStartsWithACapital) {
    struct Case {
        const char* text;
        const char* capitalized;
    };
    // Each word's first letter is raised and the rest lowered, so 'ONE' becomes 'One'. A word
    // starting with a digit or with non-ASCII bytes keeps its start, and whitespace, tabs
    // included, stays as given.
    const Case cases[] = {{"three photos.", "Three Photos."},
                          {"15 photos.", "15 Photos."},
                          {"ONE photo", "One Photo"},
                          {"  two\twords", "  Two\tWords"},
                          {"", ""},
                          {"\xc3\xa9t\xc3\xa9 photos", "\xc3\xa9t\xc3\xa9 Photos"}};
    for (const auto& c : cases)
        EXPECT_EQ(vlCapitalizedString(c.text), c.capitalized) << c.text;
}

TEST(CreateFolderIfNonexistant, CreatesKeepsOrRefuses) {
    testing_support::TemporaryFolder folder;
    std::string fresh = folder.path() + "/fresh";
    EXPECT_TRUE(vlCreateFolderIfNonexistant(fresh));
    EXPECT_TRUE(kit::isDirectory(fresh));

    // An existing folder is left as it is, content included.
    ASSERT_TRUE(kit::writeFileAtomically(fresh + "/keep", kit::Bytes{1, 2, 3}));
    EXPECT_TRUE(vlCreateFolderIfNonexistant(fresh));
    EXPECT_EQ(kit::readFile(fresh + "/keep").value(), (kit::Bytes{1, 2, 3}));

    // A plain file is not a folder and is not replaced.
    std::string file = folder.path() + "/file";
    ASSERT_TRUE(kit::writeFileAtomically(file, kit::Bytes{9}));
    EXPECT_FALSE(vlCreateFolderIfNonexistant(file));
    EXPECT_EQ(kit::readFile(file).value(), kit::Bytes{9});

    // Parents are not made.
    EXPECT_FALSE(vlCreateFolderIfNonexistant(folder.path() + "/missing/child"));
    EXPECT_FALSE(kit::pathExists(folder.path() + "/missing"));

    // The path is standardized before it is made.
    EXPECT_TRUE(vlCreateFolderIfNonexistant(folder.path() + "/fresh/../other/"));
    EXPECT_TRUE(kit::isDirectory(folder.path() + "/other"));
}
