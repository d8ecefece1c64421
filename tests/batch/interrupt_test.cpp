/*
 * Raises SIGINT within the test process to show that an InterruptHandler notes it for
 * TakeInterrupt, which clears the note as it reads it, and puts the earlier handling back when
 * destroyed.
 */
#include "program/batch/interrupt.h"

#include <gtest/gtest.h>

#include <csignal>

namespace orvenda::batch {
namespace {

void Count(int /*signal*/) {}

TEST(InterruptHandlerTest, NotesEachCtrlCOnceAndRestoresTheHandlingItFound) {
    std::signal(SIGINT, Count);
    {
        const InterruptHandler interrupts;
        EXPECT_FALSE(TakeInterrupt());
        std::raise(SIGINT);
        EXPECT_TRUE(TakeInterrupt());
        EXPECT_FALSE(TakeInterrupt());
    }
    // A null new action makes sigaction only report the current handler, so the check changes
    // nothing.
    struct sigaction restored {};
    sigaction(SIGINT, nullptr, &restored);
    EXPECT_EQ(restored.sa_handler, &Count);
    std::signal(SIGINT, SIG_DFL);
}

TEST(InterruptHandlerTest, ABackgroundJobKeepsIgnoringCtrlC) {
    std::signal(SIGINT, SIG_IGN);
    {
        const InterruptHandler interrupts;
        std::raise(SIGINT);
        EXPECT_FALSE(TakeInterrupt());
    }
    std::signal(SIGINT, SIG_DFL);
}

}  // namespace
}  // namespace orvenda::batch
