#include "kit/foundation/Object.h"

#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

// Global classes, so that their C++ names are the names they are registered under.
class PhotoAlbum : public kit::Object {
public:
    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<PhotoAlbum>({
            {"openAlbum:", &PhotoAlbum::openAlbum},
            {"refresh", &PhotoAlbum::refresh},
        });
        return table;
    }

    void openAlbum(const std::shared_ptr<kit::Object>& argument) {
        calls.push_back("PhotoAlbum.openAlbum:");
        lastArgument = argument;
    }
    void refresh() { calls.push_back("PhotoAlbum.refresh"); }

    std::vector<std::string> calls;
    std::shared_ptr<kit::Object> lastArgument;
};

class SmartAlbum : public PhotoAlbum {
public:
    const kit::SelectorTable& selectors() const override {
        static const auto table = kit::SelectorTable::of<SmartAlbum>(
            PhotoAlbum::selectors(), {{"refresh", &SmartAlbum::refresh}, {"share:", &SmartAlbum::share}});
        return table;
    }

    void refresh() { calls.push_back("SmartAlbum.refresh"); }
    void share(const std::shared_ptr<kit::Object>&) { calls.push_back("SmartAlbum.share:"); }
};

namespace {

kit::RegisterClass<PhotoAlbum> photoAlbumRegistration("PhotoAlbum");
kit::RegisterClass<SmartAlbum> smartAlbumRegistration("SmartAlbum");

TEST(ObjectTests, MakesRegisteredClassesByName) {
    auto album = kit::makeObject("PhotoAlbum");
    ASSERT_NE(album, nullptr);
    EXPECT_EQ(album->className(), "PhotoAlbum");
    EXPECT_NE(std::dynamic_pointer_cast<PhotoAlbum>(album), nullptr);
    EXPECT_NE(kit::makeObject("PhotoAlbum"), album) << "every call makes a new instance";

    auto smart = kit::makeObject<PhotoAlbum>("SmartAlbum");
    ASSERT_NE(smart, nullptr);
    EXPECT_EQ(smart->className(), "SmartAlbum");
    EXPECT_EQ(kit::makeObject<SmartAlbum>("PhotoAlbum"), nullptr) << "a PhotoAlbum is no SmartAlbum";

    EXPECT_EQ(kit::Object().className(), "kit::Object");
}

TEST(ObjectTests, UnknownClassNamesMakeNothing) {
    for (const char* name : {"NoSuchClass", "", "photoalbum", "PhotoAlbum "})
        EXPECT_EQ(kit::makeObject(name), nullptr) << '"' << name << '"';
}

TEST(ObjectTests, NameKeepsItsFirstRegistration) {
    testing_support::LogCapture log;
    EXPECT_FALSE(kit::registerClass("PhotoAlbum", [] { return std::make_shared<SmartAlbum>(); }));
    EXPECT_TRUE(log.contains("PhotoAlbum"));
    EXPECT_EQ(kit::makeObject("PhotoAlbum")->className(), "PhotoAlbum");

    // A name of its own on every run, since the registry lives as long as the process.
    static int runs = 0;
    const std::string lateName = "LateAlbum" + std::to_string(runs++);
    EXPECT_EQ(kit::makeObject(lateName), nullptr);
    EXPECT_TRUE(kit::registerClass(lateName, [] { return std::make_shared<SmartAlbum>(); }));
    ASSERT_NE(kit::makeObject(lateName), nullptr);
    EXPECT_EQ(kit::makeObject(lateName)->className(), "SmartAlbum");
}

TEST(ObjectTests, PerformsSelectorsOfItsClassAndItsBases) {
    struct Case {
        const char* className;
        const char* selector;
        const char* handledBy; // nullptr: not understood
    };
    const Case cases[] = {
        {"PhotoAlbum", "openAlbum:", "PhotoAlbum.openAlbum:"},
        {"PhotoAlbum", "refresh", "PhotoAlbum.refresh"},
        {"PhotoAlbum", "share:", nullptr},
        {"PhotoAlbum", "openAlbum", nullptr},
        {"SmartAlbum", "openAlbum:", "PhotoAlbum.openAlbum:"},
        {"SmartAlbum", "refresh", "SmartAlbum.refresh"},
        {"SmartAlbum", "share:", "SmartAlbum.share:"},
        {"SmartAlbum", "delete:", nullptr},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(std::string(test.className) + " " + test.selector);
        auto album = kit::makeObject<PhotoAlbum>(test.className);
        ASSERT_NE(album, nullptr);
        auto argument = std::make_shared<kit::Object>();
        EXPECT_EQ(album->respondsTo(test.selector), test.handledBy != nullptr);
        EXPECT_EQ(album->perform(test.selector, argument), test.handledBy != nullptr);
        if (test.handledBy)
            EXPECT_EQ(album->calls, std::vector<std::string>{test.handledBy});
        else
            EXPECT_TRUE(album->calls.empty());
    }
}

TEST(ObjectTests, PassesTheArgumentThrough) {
    PhotoAlbum album;
    auto argument = std::make_shared<PhotoAlbum>();
    EXPECT_TRUE(album.perform("openAlbum:", argument));
    EXPECT_EQ(album.lastArgument, argument);
    EXPECT_TRUE(album.perform("openAlbum:"));
    EXPECT_EQ(album.lastArgument, nullptr);
}

TEST(ObjectTests, InstancesShareTheirClassTable) {
    PhotoAlbum first, second;
    SmartAlbum smart;
    EXPECT_EQ(&first.selectors(), &second.selectors());
    EXPECT_NE(&first.selectors(), &smart.selectors());
}

// Closing drops the last reference its owner holds, then still touches the object.
class ClosingDocument : public kit::Object {
public:
    const kit::SelectorTable& selectors() const override {
        static const auto table =
            kit::SelectorTable::of<ClosingDocument>({{"close", &ClosingDocument::close}});
        return table;
    }
    void close() {
        owner.reset();
        closed = true;
    }

    std::shared_ptr<kit::Object> owner;
    bool closed = false;
};

TEST(ObjectTests, PerformKeepsTheReceiverAliveUntilTheMethodReturns) {
    auto document = std::make_shared<ClosingDocument>();
    document->owner = document;
    std::weak_ptr<ClosingDocument> watcher = document;
    ClosingDocument* receiver = document.get();
    document.reset();

    EXPECT_TRUE(receiver->perform("close"));
    EXPECT_TRUE(watcher.expired()) << "released once the method has returned";
}

TEST(ObjectTests, TargetActionReachesOnlyALiveTargetThatUnderstands) {
    auto album = std::make_shared<SmartAlbum>();
    auto argument = std::make_shared<kit::Object>();
    kit::TargetAction action{album, "share:"};
    EXPECT_TRUE(action.send(argument));
    EXPECT_EQ(album->calls, std::vector<std::string>{"SmartAlbum.share:"});

    EXPECT_FALSE((kit::TargetAction{album, "unknown:"}.send(argument)));
    EXPECT_FALSE(kit::TargetAction{}.send(argument));

    std::weak_ptr<SmartAlbum> watcher = album;
    album.reset();
    ASSERT_TRUE(watcher.expired()) << "the action must not retain its target";
    EXPECT_FALSE(action.send(argument));
}

} // namespace
