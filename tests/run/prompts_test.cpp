/*
 * These tests put scripted answers to the two yes-or-no style prompts and check both the returned
 * decision and the box that was shown. Answers are used up in the order they are queued, one per
 * prompt.
 */
#include "program/run/prompts.h"

#include <gtest/gtest.h>

#include "program/run/run_state.h"
#include "tests/support/scripted_window.h"

namespace orvenda {
namespace {

using testing::ScriptedWindow;

TEST(ConfirmContinueTest, AsksWithOkAndCancelAndTheCallersText) {
    ScriptedWindow window;
    window.Answer(MessageAnswer::Ok);
    window.Answer(MessageAnswer::Cancel);
    EXPECT_TRUE(ConfirmContinue("About to change."));
    EXPECT_FALSE(ConfirmContinue("About to change."));

    const MessageBoxRequest& box = window.messages().front();
    EXPECT_EQ(box.text, "About to change.\r\n\r\nDo you want to continue?");
    EXPECT_EQ(box.title, "SAM Orvenda");
    EXPECT_EQ(box.icon, MessageIcon::Question);
    EXPECT_EQ(box.buttons, MessageButtons::OkCancel);
    // The default is to go on, so pressing Enter confirms.
    EXPECT_EQ(box.defaultAnswer, MessageAnswer::Ok);
}

TEST(ConfirmCancelTest, YesKeepsTheRequestAndNoWithdrawsIt) {
    ScriptedWindow window;
    window.Answer(MessageAnswer::Yes);
    window.Answer(MessageAnswer::No);

    // The request is made once for both prompts. Yes leaves gbCancel set, so the second prompt
    // still has a request to withdraw, and No clears it. That also leaves the global cleared for
    // whatever test runs next.
    RequestCancel();
    EXPECT_TRUE(ConfirmCancel());
    EXPECT_TRUE(gbCancel);
    EXPECT_FALSE(ConfirmCancel());
    EXPECT_FALSE(gbCancel);

    const MessageBoxRequest& box = window.messages().front();
    EXPECT_EQ(box.text,
              "Cancelling will stop processing the current file and any remaining files.\r\n"
              "Are you sure you want to cancel ?");
    EXPECT_EQ(box.title, "SAM Orvenda");
    EXPECT_EQ(box.icon, MessageIcon::Exclamation);
    EXPECT_EQ(box.buttons, MessageButtons::YesNo);
    EXPECT_EQ(box.defaultAnswer, MessageAnswer::Yes);
}

}  // namespace
}  // namespace orvenda
