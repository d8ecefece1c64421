/*
 * Checks the three steps of asking a question at a terminal: the prompt built from a message box,
 * the answer parsed from a typed line, and the reading of that line. The first two are tested as
 * plain functions on two sample boxes. The reading tests use a pipe in place of the keyboard and
 * real SIGINT signals in place of Ctrl-C.
 */
#include "program/batch/terminal_prompt.h"

#include <gtest/gtest.h>
#include <pthread.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <thread>

#include "platform/system/interrupt.h"
#include "tests/batch/child_process.h"
#include "tests/support/row_name.h"

namespace orvenda::batch {
namespace {

using platform::system::InterruptHandler;
using platform::system::TakeInterrupt;
using testing::UniqueFd;

const MessageBoxRequest kContinueBox{"go on?", kAppTitle, MessageIcon::Question,
                                     MessageButtons::OkCancel, MessageAnswer::Ok};
const MessageBoxRequest kCancelBox{"stop?", kAppTitle, MessageIcon::Exclamation,
                                   MessageButtons::YesNo, MessageAnswer::Yes};

TEST(AnswerPromptTest, NamesTheButtonsAndTheDefault) {
    EXPECT_EQ(AnswerPrompt(kContinueBox), "OK or Cancel [OK]: ");
    EXPECT_EQ(AnswerPrompt(kCancelBox), "Yes or No [Yes]: ");
    // A copy of the box with only the default changed, so the bracketed name must follow
    // defaultAnswer and not the order of the buttons.
    MessageBoxRequest noByDefault = kCancelBox;
    noByDefault.defaultAnswer = MessageAnswer::No;
    EXPECT_EQ(AnswerPrompt(noByDefault), "Yes or No [No]: ");
}

struct AnswerRow {
    const char* name;
    const MessageBoxRequest* box;
    const char* typed;
    std::optional<MessageAnswer> answer;
};

// A full button name or its first letter counts, in either case and with spaces around it. Yes and
// no also answer an OK/Cancel box, but not the other way round: "ok" on a Yes/No box gives no
// answer, and neither does the partial name "ye".
const AnswerRow kAnswerRows[] = {
    {"EnterPressesTheDefault", &kContinueBox, "", MessageAnswer::Ok},
    {"SpacesAloneToo", &kCancelBox, "  ", MessageAnswer::Yes},
    {"ButtonName", &kContinueBox, "Cancel", MessageAnswer::Cancel},
    {"AnyCase", &kContinueBox, "ok", MessageAnswer::Ok},
    {"FirstLetter", &kContinueBox, "C", MessageAnswer::Cancel},
    {"YesForOk", &kContinueBox, "y", MessageAnswer::Ok},
    {"NoForCancel", &kContinueBox, "no", MessageAnswer::Cancel},
    {"Yes", &kCancelBox, " yes ", MessageAnswer::Yes},
    {"No", &kCancelBox, "n", MessageAnswer::No},
    {"OkIsNoButtonOfAYesNoBox", &kCancelBox, "ok", std::nullopt},
    {"APrefixIsNotAName", &kCancelBox, "ye", std::nullopt},
    {"SomethingElse", &kContinueBox, "maybe", std::nullopt},
};

class AnswerTest : public ::testing::TestWithParam<AnswerRow> {};

TEST_P(AnswerTest, Parse) {
    EXPECT_EQ(ParseAnswer(GetParam().typed, *GetParam().box), GetParam().answer);
}

INSTANTIATE_TEST_SUITE_P(TerminalPrompt, AnswerTest, ::testing::ValuesIn(kAnswerRows),
                         testing::RowName());

class ReadAnswerLineTest : public ::testing::Test {
  protected:
    ReadAnswerLineTest() {
        int fds[2];
        EXPECT_EQ(pipe(fds), 0);
        input = UniqueFd(fds[0]);
        keyboard = UniqueFd(fds[1]);
    }

    void Type(std::string_view text) {
        ASSERT_EQ(write(keyboard.get(), text.data(), text.size()),
                  static_cast<ssize_t>(text.size()));
    }

    UniqueFd input;
    UniqueFd keyboard;
    // Must be alive before a test sends SIGINT, whose default action would end the whole test
    // process.
    InterruptHandler interrupts;
    std::string line;
};

TEST_F(ReadAnswerLineTest, ALineWithoutItsEnd) {
    Type("n\r\n");
    EXPECT_EQ(ReadAnswerLine(input.get(), line), LineRead::Line);
    EXPECT_EQ(line, "n");
}

TEST_F(ReadAnswerLineTest, TheEndOfInputEndsALineOrStandsAlone) {
    Type("y");
    // Closing the only write end lets the reader see the end of input after the "y".
    keyboard.reset();
    EXPECT_EQ(ReadAnswerLine(input.get(), line), LineRead::Line);
    EXPECT_EQ(line, "y");
    EXPECT_EQ(ReadAnswerLine(input.get(), line), LineRead::EndOfInput);
}

TEST_F(ReadAnswerLineTest, ACtrlCPressedBeforeTheQuestionAnswersIt) {
    // The interrupt is already pending when the line arrives, and it wins. The line stays in the
    // pipe, so the second call returns it.
    std::raise(SIGINT);
    Type("y\n");
    EXPECT_EQ(ReadAnswerLine(input.get(), line), LineRead::Interrupted);
    EXPECT_EQ(ReadAnswerLine(input.get(), line), LineRead::Line) << "taken once";
}

TEST_F(ReadAnswerLineTest, ACtrlCEndsTheWait) {
    // Ctrl-C goes to this thread, again and again, until the wait is over; should the wait
    // miss them all, a line typed at last ends it, and the test fails instead of hanging.
    std::atomic<bool> answered = false;
    // Taken here because inside the lambda pthread_self would name the presser thread. One signal
    // could land before the wait begins, hence up to 500 of them, 10 ms apart, about five seconds.
    const pthread_t reader = pthread_self();
    std::thread presser([&] {
        for (int i = 0; i < 500 && !answered; ++i) {
            pthread_kill(reader, SIGINT);
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!answered) Type("missed\n");
    });
    const LineRead read = ReadAnswerLine(input.get(), line);
    // Set before the join, or the presser would go through all its rounds.
    answered = true;
    presser.join();
    EXPECT_EQ(read, LineRead::Interrupted) << line;
    // A last signal may have come after the read returned; taking it here keeps it from reaching a
    // later test.
    TakeInterrupt();
}

}  // namespace
}  // namespace orvenda::batch
