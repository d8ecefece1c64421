// The program run by an operator at a terminal: questions answered by typing, Ctrl-C typed
// during the load, a progress bar per file.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>

#include "tests/batch/batch_fixture.h"
#include "tests/batch/terminal_program.h"
#include "tests/support/account_queries.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using testing::FindUser;
using ::testing::HasSubstr;
using testing::TerminalProgram;

// A terminal sends a carriage return for the Enter key, not a line feed, so typed answers end in
// \r.
constexpr const char* kEnter = "\r";
// The byte a terminal sends for Ctrl-C. It is typed like the other answers, so the program meets
// it the way it would from a keyboard.
constexpr const char* kCtrlC = "\x03";

// The line of the last file the run loaded.
int AbandonedLine(const std::string& output) {
    std::smatch abandoned;
    if (!std::regex_search(output, abandoned,
                           std::regex("Data load abandoned after line (\\d+)"))) {
        return -1;
    }
    return std::stoi(abandoned[1].str());
}

class BatchTerminalTest : public testing::BatchProgramTest {};

TEST_F(BatchTerminalTest, CtrlCAsksWhetherToCancelAndTheAnswerDecides) {
    const auto groups = data.WriteFile("groups.txt", "Sales,\r\nPrinters,\r\n");
    // 500 users keep the load busy long enough for two interruptions, while the groups file has
    // just two lines and finishes first.
    TerminalProgram run(copy.program(), {"--groups", groups, "--users", LongUserFile(500)});
    ASSERT_TRUE(run.WaitFor("Do you want to continue?")) << run.output();
    ASSERT_TRUE(run.WaitFor("OK or Cancel [OK]: ")) << run.output();
    run.Type(kEnter);
    // A full groups bar proves that file was done before any Ctrl-C, which the check for Sales at
    // the end relies on.
    ASSERT_TRUE(
        run.WaitFor("Groups        [########################################] 100% of 2 "
                    "lines\r\n"))
        << run.output();
    // Ctrl-C has to arrive during the users file, so the test waits for its bar to appear before
    // typing.
    ASSERT_TRUE(run.WaitFor("Users         [")) << run.output();

    run.Type(kCtrlC);
    ASSERT_TRUE(
        run.WaitFor("Cancelling will stop processing the current file and any remaining "
                    "files.\r\nAre you sure you want to cancel ?\r\nYes or No [Yes]: "))
        << run.output();
    run.Type("n\r");
    ASSERT_TRUE(run.WaitFor("Users         [")) << "the load goes on: " << run.output();

    run.Type(kCtrlC);
    ASSERT_TRUE(run.WaitFor("Yes or No [Yes]: ")) << run.output();
    run.Type("y\r");
    // Status 3 marks a load abandoned midway, apart from 0 for a completed one and 1 for one
    // declined before it began.
    EXPECT_EQ(run.Finish(), 3) << run.output();

    const int line = AbandonedLine(run.output());
    EXPECT_GT(line, 0) << run.output();
    // A number below 500 shows that the cancel cut the file short. Accounts loaded before it stay:
    // user1 exists, user500 does not.
    EXPECT_LT(line, 500);
    EXPECT_TRUE(FindUser("user1"));
    EXPECT_FALSE(FindUser("user500"));
    EXPECT_TRUE(testing::GlobalGroupExists("Sales"));
    // The log has to end with the same line number the terminal showed, so the two reports can't
    // disagree.
    EXPECT_TRUE(Log().ends_with("Data load abandoned after line " + std::to_string(line) + "\r\n"));
}

TEST_F(BatchTerminalTest, ASecondCtrlCAtTheQuestionConfirmsTheCancel) {
    // With --yes the load starts without the OK or Cancel question, so the first thing typed here
    // is Ctrl-C.
    TerminalProgram run(copy.program(), {"--yes", "--users", LongUserFile(300)});
    ASSERT_TRUE(run.WaitFor("Loading...")) << run.output();
    run.Type(kCtrlC);
    ASSERT_TRUE(run.WaitFor("Yes or No [Yes]: ")) << "--yes asks this one: " << run.output();
    run.Type(kCtrlC);
    EXPECT_EQ(run.Finish(), 3) << run.output();
    EXPECT_THAT(run.output(), HasSubstr("Yes (Ctrl-C)"));
    // Zero is allowed here, unlike in the test above: Ctrl-C follows "Loading..." at once and may
    // come before the first line is loaded.
    EXPECT_GE(AbandonedLine(run.output()), 0) << run.output();
    EXPECT_FALSE(FindUser("user300"));
}

struct ContinueRow {
    const char* name;
    std::vector<std::string> answers;  // each typed once the question is asked
    int status;
    // Text the output must contain, in one unbroken piece. It can include the echo of what was
    // typed.
    const char* shown;
};

// Status 0 goes with a load that ran, 1 with one declined at the question. The last row gets the
// question twice: "maybe" is not understood, then "no" counts as Cancel.
const ContinueRow kContinueRows[] = {
    {"EnterStartsTheLoad",
     {kEnter},
     0,
     "Users         [########################################] 100% of 1 line\r\n"
     "Data load completed successfully.\r\n"},
    {"CancelDeclinesIt", {"cancel\r"}, 1, "Pre-processing complete. Data load cancelled."},
    {"CtrlCDeclinesIt",
     {kCtrlC},
     1,
     "Cancel (Ctrl-C)\r\nPre-processing complete. Data load cancelled."},
    {"AnUnclearAnswerIsAskedAgain",
     {"maybe\r", "no\r"},
     1,
     "OK or Cancel [OK]: maybe\r\nOK or Cancel [OK]: no\r\n"
     "Pre-processing complete. Data load cancelled."},
};

class BatchContinueTest : public BatchTerminalTest,
                          public ::testing::WithParamInterface<ContinueRow> {};

TEST_P(BatchContinueTest, TheOperatorAnswers) {
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    TerminalProgram run(copy.program(), {"--users", users});
    // Waiting for the question before each answer keeps the typing in step with the program; the
    // row with two answers goes round twice.
    for (const std::string& answer : GetParam().answers) {
        ASSERT_TRUE(run.WaitFor("OK or Cancel [OK]: ")) << run.output();
        run.Type(answer);
    }
    EXPECT_EQ(run.Finish(), GetParam().status) << run.output();
    EXPECT_THAT(run.output(), HasSubstr(GetParam().shown));
    // The account must exist exactly when the row expects status 0, so a declined load that still
    // wrote jsmith fails.
    EXPECT_EQ(FindUser("jsmith").has_value(), GetParam().status == 0);
}

INSTANTIATE_TEST_SUITE_P(BatchTerminal, BatchContinueTest, ::testing::ValuesIn(kContinueRows),
                         testing::RowName());

// A preview at a terminal shows its progress as a load does: the phase, then a bar per file.
// JSON written to the terminal comes alone, without phases or bars.
struct PreviewProgressRow {
    const char* name;
    // Arguments added after the common ones; empty leaves the default text output.
    std::vector<std::string> format;
    bool progressShown;
};

class BatchPreviewProgressTest : public BatchTerminalTest,
                                 public ::testing::WithParamInterface<PreviewProgressRow> {};

TEST_P(BatchPreviewProgressTest, FollowsTheLoadsProgress) {
    std::vector<std::string> arguments{"--preview", "--users", LongUserFile(300)};
    arguments.insert(arguments.end(), GetParam().format.begin(), GetParam().format.end());
    TerminalProgram run(copy.program(), arguments);
    // Nothing is typed before this: a preview has to run to its end without asking a question.
    EXPECT_EQ(run.Finish(), 0) << run.output();
    const std::string bar =
        "Users         [########################################] 100% of 300 lines\r\n";
    // c_str() gives the list a single element type, const char*, which its deduction needs; bar
    // outlives the loop, so the pointer stays valid.
    for (const std::string shown : {"Pre-processing...\r\n", "Previewing...\r\n", bar.c_str()}) {
        // Compared with the flag instead of just expected, so the text row needs all three pieces
        // and the JSON row fails if even one appears.
        EXPECT_EQ(run.output().find(shown) != std::string::npos, GetParam().progressShown)
            << shown << " in " << run.output();
    }
    // Both formats must reach the last user, whether or not progress is shown.
    EXPECT_THAT(run.output(), HasSubstr("user300"));
}

INSTANTIATE_TEST_SUITE_P(BatchTerminal, BatchPreviewProgressTest,
                         ::testing::Values(PreviewProgressRow{"Text", {}, true},
                                           PreviewProgressRow{"Json", {"--format", "json"}, false}),
                         testing::RowName());

}  // namespace
}  // namespace orvenda
