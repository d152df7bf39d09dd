#include "kit/foundation/Defaults.h"

#include "kit/foundation/Paths.h"
#include "tests/kit/foundation/PlistPrinter.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

using kit::Bytes;
using kit::Defaults;
using kit::PlistArray;
using kit::PlistDictionary;
using kit::PlistValue;

Bytes bytesOf(const std::string& text) {
    return Bytes(text.begin(), text.end());
}

class DefaultsTest : public testing::Test {
protected:
    std::string path() const { return m_folder.path() + "/Preferences/test.plist"; }

    testing_support::TemporaryFolder m_folder;
    testing_support::LogCapture m_log;
};

TEST_F(DefaultsTest, MissingKeysReadNull) {
    Defaults defaults(path());
    EXPECT_TRUE(defaults.valueForKey("anything").isNull());
    EXPECT_FALSE(kit::pathExists(path())) << "reading writes nothing";
    EXPECT_TRUE(m_log.lines().empty());
}

TEST_F(DefaultsTest, KeepsValuesAcrossInstances) {
    {
        Defaults defaults(path());
        ASSERT_TRUE(defaults.setValue("token", "secret"));
        ASSERT_TRUE(defaults.setValue("size", 75));
        ASSERT_TRUE(defaults.setValue("services", PlistArray{"flickr", PlistDictionary{{"on", true}}}));
        ASSERT_TRUE(defaults.setValue("size", 150));
        EXPECT_EQ(defaults.valueForKey("size"), PlistValue(150));
    }
    Defaults reopened(path());
    EXPECT_EQ(reopened.valueForKey("token"), PlistValue("secret"));
    EXPECT_EQ(reopened.valueForKey("size"), PlistValue(150));
    EXPECT_EQ(reopened.valueForKey("services"),
              PlistValue(PlistArray{"flickr", PlistDictionary{{"on", true}}}));
}

TEST_F(DefaultsTest, WritesABinaryDictionaryOnlyTheOwnerCanRead) {
    Defaults defaults(path());
    ASSERT_TRUE(defaults.setValue("password", "hunter2"));

    struct stat info {};
    ASSERT_EQ(::stat(path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    auto bytes = kit::readFile(path());
    ASSERT_TRUE(bytes);
    EXPECT_EQ(Bytes(bytes.value().begin(), bytes.value().begin() + 8), bytesOf("bplist00"));
    EXPECT_EQ(kit::parsePropertyList(bytes.value()).value(),
              PlistValue(PlistDictionary{{"password", "hunter2"}}));
    EXPECT_EQ(kit::listDirectory(m_folder.path() + "/Preferences").value(),
              std::vector<std::string>{"test.plist"});
}

TEST_F(DefaultsTest, RemovesKeys) {
    Defaults defaults(path());
    ASSERT_TRUE(defaults.setValue("a", 1));
    ASSERT_TRUE(defaults.setValue("b", 2));
    ASSERT_TRUE(defaults.removeValue("a"));
    ASSERT_TRUE(defaults.setValue("b", PlistValue()));
    EXPECT_TRUE(defaults.valueForKey("a").isNull());
    EXPECT_EQ(kit::readPropertyListFile(path()).value(), PlistValue(PlistDictionary{}));
}

TEST_F(DefaultsTest, RefusesValuesThatCannotBeStored) {
    Defaults defaults(path());
    ASSERT_TRUE(defaults.setValue("kept", true));
    auto refused = defaults.setValue("bad", PlistArray{1, PlistValue()});
    ASSERT_FALSE(refused);
    EXPECT_TRUE(defaults.valueForKey("bad").isNull());
    ASSERT_TRUE(defaults.setValue("later", 2)) << "one refused value does not block later writes";
    EXPECT_EQ(Defaults(path()).valueForKey("later"), PlistValue(2));
}

TEST_F(DefaultsTest, KeepsUnreadableFilesAsideInsteadOfOverwritingThem) {
    Bytes truncated = kit::serializePropertyList(PlistDictionary{{"a", 1}}, kit::PlistFormat::binary).value();
    truncated.resize(truncated.size() - 4);
    struct Case {
        const char* name;
        Bytes content;
    };
    const Case cases[] = {
        {"garbage", bytesOf("not a property list at all")},
        {"truncated binary", truncated},
        {"array instead of a dictionary",
         kit::serializePropertyList(PlistArray{1, 2}, kit::PlistFormat::xml).value()},
    };
    ASSERT_TRUE(kit::createDirectories(m_folder.path() + "/Preferences"));
    for (const auto& entry : cases) {
        SCOPED_TRACE(entry.name);
        ASSERT_TRUE(kit::writeFileAtomically(path(), entry.content));
        std::size_t linesBefore = m_log.lines().size();

        Defaults defaults(path());
        EXPECT_TRUE(defaults.valueForKey("a").isNull());
        ASSERT_EQ(m_log.lines().size(), linesBefore + 1);
        const std::string& line = m_log.lines().back();
        EXPECT_EQ(line.rfind("ERROR: " + path() + ": ", 0), 0u) << line;
        EXPECT_NE(line.find("kept it as '" + path() + ".corrupt'"), std::string::npos) << line;
        EXPECT_EQ(kit::readFile(path() + ".corrupt").value(), entry.content);
        EXPECT_FALSE(kit::pathExists(path()));

        ASSERT_TRUE(defaults.setValue("fresh", 1));
        EXPECT_EQ(kit::readFile(path() + ".corrupt").value(), entry.content);
        EXPECT_EQ(Defaults(path()).valueForKey("fresh"), PlistValue(1));
        ASSERT_TRUE(kit::removeTree(path()));
    }
}

TEST_F(DefaultsTest, FailedWritesAreReturnedAndLogged) {
    // The parent "folder" is a regular file, which fails even for root.
    ASSERT_TRUE(kit::writeFileAtomically(m_folder.path() + "/Preferences", bytesOf("a file")));
    Defaults defaults(path());
    auto written = defaults.setValue("token", "secret");
    ASSERT_FALSE(written);
    EXPECT_FALSE(written.error().message.empty());
    ASSERT_EQ(m_log.lines().size(), 1u);
    EXPECT_EQ(m_log.lines()[0].rfind("ERROR: " + path(), 0), 0u) << m_log.lines()[0];
    EXPECT_EQ(defaults.valueForKey("token"), PlistValue("secret")) << "the value stays in memory";
    EXPECT_EQ(kit::readFile(m_folder.path() + "/Preferences").value(), bytesOf("a file"));
}

TEST(Defaults, StandardStoreLivesInTheLibraryPreferences) {
    testing_support::TemporaryHome home;
    std::string expected = home.library() + "/Preferences/velarin-touch.plist";
    EXPECT_EQ(Defaults::standard().path(), expected);
    EXPECT_EQ(&Defaults::standard(), &Defaults::standard());

    ASSERT_TRUE(Defaults::standard().setValue("firstLaunch", false));
    EXPECT_EQ(Defaults(expected).valueForKey("firstLaunch"), PlistValue(false));
}

} // namespace
