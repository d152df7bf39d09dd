#include "kit/foundation/NotificationCenter.h"

#include "kit/foundation/Object.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(NotificationCenterTests, DeliversToMatchingObserversInRegistrationOrder) {
    kit::NotificationCenter center;
    std::vector<std::string> heard;
    auto record = [&heard](const std::string& who) {
        return [&heard, who](const kit::Notification& notification) {
            heard.push_back(who + ":" + notification.name);
        };
    };
    center.addObserver("photoAdded", record("a"));
    center.addObserver("", record("all"));
    center.addObserver("photoAdded", record("b"));
    center.addObserver("albumRemoved", record("c"));

    center.post("photoAdded");
    EXPECT_EQ(heard, (std::vector<std::string>{"a:photoAdded", "all:photoAdded", "b:photoAdded"}));
    heard.clear();
    center.post("albumRemoved");
    EXPECT_EQ(heard, (std::vector<std::string>{"all:albumRemoved", "c:albumRemoved"}));
    heard.clear();
    center.post("photoadded");
    EXPECT_EQ(heard, (std::vector<std::string>{"all:photoadded"})) << "names are compared exactly";
}

TEST(NotificationCenterTests, CarriesTheObjectAndUserInfo) {
    kit::NotificationCenter center;
    auto album = std::make_shared<kit::Object>();
    kit::Notification received;
    center.addObserver("renderFinished",
                       [&received](const kit::Notification& notification) { received = notification; });

    center.post("renderFinished", album, {{"count", 3}, {"title", std::string("Beach")}, {"progress", 0.5}});

    EXPECT_EQ(received.object, album);
    ASSERT_EQ(received.userInfo.size(), 3u);
    EXPECT_EQ(std::any_cast<int>(received.userInfo.at("count")), 3);
    ASSERT_NE(received.userInfoValue<std::string>("title"), nullptr);
    EXPECT_EQ(*received.userInfoValue<std::string>("title"), "Beach");
    ASSERT_NE(received.userInfoValue<double>("progress"), nullptr);
    EXPECT_EQ(*received.userInfoValue<double>("progress"), 0.5);
    EXPECT_EQ(received.userInfoValue<double>("count"), nullptr) << "wrong type";
    EXPECT_EQ(received.userInfoValue<int>("missing"), nullptr);
}

TEST(NotificationCenterTests, ObserversChangedDuringDeliveryTakeEffectSafely) {
    kit::NotificationCenter center;
    std::vector<std::string> heard;
    kit::ObserverToken later = 0;
    kit::ObserverToken self = 0;
    bool added = false;
    // The self-removing handler owns state it reads after removing itself: it must outlive its own call.
    auto ownState = std::make_shared<std::string>("self");
    center.addObserver("tick", [&](const kit::Notification&) {
        heard.push_back("remover");
        center.removeObserver(later);
    });
    self = center.addObserver("tick", [&, ownState](const kit::Notification&) {
        center.removeObserver(self);
        heard.push_back(*ownState);
    });
    center.addObserver("tick", [&](const kit::Notification&) {
        heard.push_back("adder");
        if (!added)
            center.addObserver("tick", [&](const kit::Notification&) { heard.push_back("added"); });
        added = true;
    });
    later = center.addObserver("tick", [&](const kit::Notification&) { heard.push_back("later"); });

    center.post("tick");
    EXPECT_EQ(heard, (std::vector<std::string>{"remover", "self", "adder"}));
    heard.clear();
    center.post("tick");
    EXPECT_EQ(heard, (std::vector<std::string>{"remover", "adder", "added"}));
}

TEST(NotificationCenterTests, NestedPostsAreDeliveredBeforeTheOuterOneContinues) {
    kit::NotificationCenter center;
    std::vector<std::string> heard;
    center.addObserver("outer", [&](const kit::Notification&) {
        heard.push_back("outer-1");
        center.post("inner");
    });
    center.addObserver("outer", [&](const kit::Notification&) { heard.push_back("outer-2"); });
    center.addObserver("inner", [&](const kit::Notification&) { heard.push_back("inner"); });

    center.post("outer");
    EXPECT_EQ(heard, (std::vector<std::string>{"outer-1", "inner", "outer-2"}));
}

TEST(NotificationCenterTests, ScopedObserverRemovesItselfOnceWhenItGoesAway) {
    kit::NotificationCenter center;
    int first = 0;
    int second = 0;
    {
        kit::ScopedObserver observer(
            "changed", [&first](const kit::Notification&) { ++first; }, center);
        center.post("changed");
        kit::ScopedObserver moved = std::move(observer);
        center.post("changed");
        EXPECT_EQ(first, 2) << "moving keeps the one registration";

        kit::ScopedObserver replaced(
            "changed", [&second](const kit::Notification&) { ++second; }, center);
        replaced = std::move(moved);
        center.post("changed");
        EXPECT_EQ(first, 3);
        EXPECT_EQ(second, 0) << "assigning over an observer removes it";
    }
    center.post("changed");
    EXPECT_EQ(first, 3);

    kit::ScopedObserver early(
        "changed", [&second](const kit::Notification&) { ++second; }, center);
    early.reset();
    center.post("changed");
    EXPECT_EQ(second, 0);
}

TEST(NotificationCenterTests, DefaultCenterIsOneSharedCentre) {
    int heard = 0;
    kit::ScopedObserver observer("defaultCenterTest", [&heard](const kit::Notification&) { ++heard; });
    EXPECT_EQ(&kit::NotificationCenter::defaultCenter(), &kit::NotificationCenter::defaultCenter());
    kit::NotificationCenter::defaultCenter().post("defaultCenterTest");
    EXPECT_EQ(heard, 1);
}

} // namespace
