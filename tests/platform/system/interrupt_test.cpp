/*
 * Raises real signals in the test process to check that an InterruptHandler notes them while it
 * lives and respects the handling it found.
 */
#include "platform/system/interrupt.h"

#include <gtest/gtest.h>
#include <poll.h>

#include <csignal>

namespace platform::system {
namespace {

void Count(int /*signal*/) {}

TEST(InterruptHandlerTest, NotesEachCtrlCOnceAndRestoresTheHandlingItFound) {
    std::signal(SIGINT, Count);
    {
        const InterruptHandler interrupts;
        EXPECT_FALSE(TakeInterrupt());
        std::raise(SIGINT);
        EXPECT_TRUE(TakeInterrupt());
        // Taking an interrupt clears it, so one Ctrl+C is not acted on twice.
        EXPECT_FALSE(TakeInterrupt());
    }
    struct sigaction restored {};
    sigaction(SIGINT, nullptr, &restored);
    EXPECT_EQ(restored.sa_handler, &Count);
    std::signal(SIGINT, SIG_DFL);
}

TEST(InterruptHandlerTest, ABackgroundJobKeepsIgnoringCtrlC) {
    // Shells without job control start background jobs with SIGINT ignored, and the handler must
    // not undo that.
    std::signal(SIGINT, SIG_IGN);
    {
        const InterruptHandler interrupts;
        std::raise(SIGINT);
        EXPECT_FALSE(TakeInterrupt());
    }
    std::signal(SIGINT, SIG_DFL);
}

// A window's event loop waits on the notice descriptor instead of polling for signals.
TEST(InterruptHandlerTest, EachSignalMakesTheNoticeDescriptorReadableUntilDrained) {
    const InterruptHandler interrupts;
    pollfd notice{interrupts.noticeDescriptor(), POLLIN, 0};
    // A timeout of 0 makes poll report the present state without waiting.
    EXPECT_EQ(poll(&notice, 1, 0), 0);
    std::raise(SIGTERM);
    EXPECT_EQ(TerminationSignal(), SIGTERM);
    EXPECT_EQ(poll(&notice, 1, 0), 1);
    interrupts.DrainNotices();
    EXPECT_EQ(poll(&notice, 1, 0), 0);
}

}  // namespace
}  // namespace platform::system
