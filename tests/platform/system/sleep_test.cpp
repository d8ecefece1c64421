/*
 * Sleep is run first against a recording function put in by SetSleeperForTesting, then against the
 * steady clock.
 */
#include "platform/system/sleep.h"

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace platform::system {
namespace {

TEST(SleepTest, AReplacedSleeperCountsThePausesInsteadOfWaiting) {
    std::vector<uint32_t> pauses;
    SetSleeperForTesting([&pauses](uint32_t milliseconds) { pauses.push_back(milliseconds); });
    Sleep(2000);
    Sleep(0);
    // The lambda refers to the local vector, so it is taken out before the test returns.
    SetSleeperForTesting(nullptr);
    EXPECT_EQ(pauses, (std::vector<uint32_t>{2000, 0}));
}

TEST(SleepTest, TheRealSleeperWaitsAtLeastTheTimeAsked) {
    SetSleeperForTesting(nullptr);
    const auto start = std::chrono::steady_clock::now();
    Sleep(30);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(30));
}

}  // namespace
}  // namespace platform::system
