#include "kit/foundation/ClosureTarget.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

TEST(ClosureTargetTests, RunsItsFunctionForItsSelectorOnly) {
    int runs = 0;
    auto target = kit::ClosureTarget::make("back", [&] { ++runs; });
    struct Case {
        const char* selector;
        bool understood;
    };
    for (const Case& test :
         {Case{"back", true}, Case{"back:", false}, Case{"Back", false}, Case{"", false}}) {
        SCOPED_TRACE(test.selector);
        int before = runs;
        EXPECT_EQ(target->respondsTo(test.selector), test.understood);
        EXPECT_EQ(target->perform(test.selector, std::make_shared<kit::Object>()), test.understood);
        EXPECT_EQ(runs - before, test.understood ? 1 : 0);
    }
    EXPECT_EQ(target->selector(), "back");
}

TEST(ClosureTargetTests, EachTargetAnswersItsOwnSelector) {
    std::string heard;
    auto open = kit::ClosureTarget::make("open", [&] { heard += "open "; });
    auto cancel = kit::ClosureTarget::make("cancel", [&] { heard += "cancel "; });
    EXPECT_FALSE(open->perform("cancel"));
    EXPECT_TRUE(cancel->perform("cancel"));
    EXPECT_TRUE(open->perform("open"));
    EXPECT_EQ(heard, "cancel open ");
}

TEST(ClosureTargetTests, ATargetActionReachesItWhileItsOwnerHoldsIt) {
    int runs = 0;
    auto target = kit::ClosureTarget::make("tapped", [&] { ++runs; });
    kit::TargetAction action{target, "tapped"};
    EXPECT_TRUE(action.send());
    EXPECT_EQ(runs, 1);

    target.reset();
    EXPECT_FALSE(action.send()) << "the action does not keep the target";
    EXPECT_EQ(runs, 1);
}

/// Holds the target of its own action, as a kit control's owner does.
struct Owner {
    int taps = 0;
    std::shared_ptr<kit::ClosureTarget> action = kit::ClosureTarget::make("tapped", [this] { ++taps; });
};

TEST(ClosureTargetTests, DoesNotKeepTheOwnerThatHoldsItAlive) {
    auto owner = std::make_shared<Owner>();
    std::weak_ptr<Owner> watcher = owner;
    std::weak_ptr<kit::ClosureTarget> target = owner->action;
    kit::TargetAction action{owner->action, "tapped"};
    EXPECT_TRUE(action.send());
    EXPECT_EQ(owner->taps, 1);

    owner.reset();
    EXPECT_TRUE(watcher.expired());
    EXPECT_TRUE(target.expired()) << "the target goes with its owner";
    EXPECT_FALSE(action.send());
}

} // namespace
