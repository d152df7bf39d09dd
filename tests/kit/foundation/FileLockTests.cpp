#include "kit/foundation/FileLock.h"
#include "kit/foundation/Files.h"
#include "tests/support/TemporaryHome.h"

#include <gtest/gtest.h>
#include <thread>

using kit::FileLock;
using namespace std::chrono_literals;

TEST(FileLock, ASecondHolderIsRefusedWithTheFirstOnesName) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/library.lock";
    auto first = FileLock::acquire(path, "velarin-touch (process 12)", 0ms);
    ASSERT_TRUE(first) << first.error().describe();
    EXPECT_EQ(FileLock::holderOf(path), "velarin-touch (process 12)");

    auto second = FileLock::acquire(path, "velarin import (process 13)", 150ms);
    ASSERT_FALSE(second);
    EXPECT_EQ(second.error().message, "in use by velarin-touch (process 12)");

    first.value().reset();
    EXPECT_EQ(FileLock::holderOf(path), "") << "a released lock names nobody";
    auto third = FileLock::acquire(path, "velarin set (process 14)", 0ms);
    EXPECT_TRUE(third);
}

TEST(FileLock, AWaitingHolderGetsTheLockWhenItIsLetGoInTime) {
    testing_support::TemporaryFolder folder;
    std::string path = folder.path() + "/library.lock";
    auto first = FileLock::acquire(path, "first", 0ms);
    ASSERT_TRUE(first);
    std::thread letGo([&] {
        std::this_thread::sleep_for(100ms);
        first.value().reset();
    });
    auto second = FileLock::acquire(path, "second", 5s);
    letGo.join();
    ASSERT_TRUE(second) << second.error().describe();
    EXPECT_EQ(FileLock::holderOf(path), "second");
}

TEST(FileLock, AnUnusablePathIsAClearError) {
    testing_support::TemporaryFolder folder;
    auto lock = FileLock::acquire(folder.path() + "/missing/library.lock", "me", 0ms);
    ASSERT_FALSE(lock);
    EXPECT_NE(lock.error().message.find("cannot open"), std::string::npos);
}
