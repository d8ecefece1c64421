/*
 * Drives OkCommand from the typed settings to the closing dialog and checks what the operator is
 * told. Each test writes its data files, queues the answers the scripted window gives, runs the
 * command, and then reads back the recorded window calls, the log and the result. Blank input ends
 * before any run and gives no result; a run ends with a completion report and a return to the idle
 * screen. The last test calls the two text builders directly, with the global run state set by
 * hand instead of by a run.
 */
#include "program/commands/ok_command.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "program/run/run_state.h"
#include "tests/support/log_file.h"
#include "tests/support/run_fixture.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using testing::MaskedLog;
using testing::RunTest;
using testing::TimedLine;

class OkCommandTest : public RunTest {
  protected:
    // The calls from the end of the run on.
    std::vector<std::string> Ending() const {
        // Without a completion report the search stops at the end and the result is empty, so a
        // run that never reported fails the comparison instead of reading past the calls.
        const auto& calls = window.calls();
        const auto completion = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.starts_with("ShowCompletion");
        });
        return {completion, calls.end()};
    }
};

TEST_F(OkCommandTest, BlankFileNamesOnlyAskForOne) {
    window.Answer(MessageAnswer::Ok);
    // Names of blanks alone count as no name at all: the command asks for a file and returns no
    // result, which keeps this case apart from a run that stopped.
    EXPECT_EQ(OkCommand({"  ", "", "   ", kActionDelete, kPasswordNone, true}), std::nullopt);
    EXPECT_EQ(window.calls(), std::vector<std::string>{"ShowMessage SAM Orvenda"});
    EXPECT_EQ(window.messages()[0].text, "One or more data files must be specified.");
    EXPECT_EQ(window.messages()[0].icon, MessageIcon::Information);
    // The check of the names comes before the log is started, so a mistaken click leaves no log
    // behind.
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf("Orvenda.Log")));
}

TEST_F(OkCommandTest, SuccessNamesThePasswordFileAndEndsTheLog) {
    window.AnswerNext(MessageAnswer::Ok);
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // The blanks typed around the path are dropped before the file is opened; the log line
    // expected below holds the bare path.
    EXPECT_EQ(
        OkCommand({"", "  " + users + " ", "", kActionAddIgnoreExisting, kPasswordRandom, true}),
        RunResult::Completed);
    EXPECT_THAT(Ending(),
                ElementsAre("ShowCompletion Data load completed successfully. Generated passwords "
                            "have been recorded in '" +
                                programFolder.PathOf("UserPass.txt") + "'",
                            "ScreenIdle"));
    // The last line of the log is the plain outcome. The sentence about the password file belongs
    // to the dialog only.
    EXPECT_TRUE(MaskedLog(gsLogFile).ends_with(TimedLine("Loading " + users) +
                                               TimedLine("Data load completed successfully.")));
    EXPECT_EQ(window.calls().front(), "ScreenRun");
}

TEST_F(OkCommandTest, OtherOutcomesPointToTheLogAndViewLogOpensItAfterTheDialog) {
    window.viewLogOnCompletion = true;
    // The line has no comma, so the run stops in pre-processing and no password file is mentioned
    // although random passwords were chosen.
    const auto groups = data.WriteFile("groups.txt", "Admins\r\n");
    EXPECT_EQ(OkCommand({groups, "", "", kActionAddIgnoreExisting, kPasswordRandom, true}),
              RunResult::Stopped);
    // The order matters: the log is opened after the operator closes the report, and the screen
    // goes idle last.
    EXPECT_THAT(Ending(), ElementsAre("ShowCompletion Errors encountered during pre-processing."
                                      "\r\n\r\nSee " +
                                          programFolder.PathOf("Orvenda.Log") + " for details.",
                                      "ViewLog " + gsLogFile, "ScreenIdle"));
    EXPECT_TRUE(
        MaskedLog(gsLogFile).ends_with(TimedLine("Errors encountered during pre-processing.")));
}

// Only the completion report tells the operator; a second attempt at the log would only add
// a box that says the same.
TEST_F(OkCommandTest, ARunThatCouldNotWriteItsLogSaysWhereItWasToBeAndPointsToNoLog) {
    const std::string log = programFolder.PathOf("Orvenda.Log");
    // A folder in the log's place blocks writing for every user, even one whom file permissions
    // would not stop.
    std::filesystem::create_directory(log);
    const auto groups = data.WriteFile("groups.txt", "Sales,\r\n");
    EXPECT_EQ(OkCommand({groups, "", "", kActionAddIgnoreExisting, kPasswordNone, true}),
              RunResult::Stopped);
    EXPECT_TRUE(window.messages().empty());
    EXPECT_THAT(Ending(),
                ElementsAre("ShowCompletion The run log '" + log +
                                "' is a folder, not a regular file. Remove it or move it away, "
                                "then start again.\r\n\r\nNothing was changed: a run stops when "
                                "it cannot write its log '" +
                                log +
                                "'. Make sure you can write that file, then start the run "
                                "again.",
                            "ScreenIdle"));
    EXPECT_TRUE(std::filesystem::is_empty(log));
}

// The pause of a second every 100 lines is the default; the operator may drop it.
TEST_F(OkCommandTest, TheLoadPausesEveryHundredLinesUnlessTheSettingsDropThePauses) {
    std::string groups;
    for (int i = 1; i <= 250; ++i) groups += "Group" + std::to_string(i) + ",\r\n";
    const std::string file = data.WriteFile("groups.txt", groups);
    // The second pass finds all 250 groups in place already; ignoring existing ones lets it
    // complete as well.
    for (const bool paused : {true, false}) {
        SCOPED_TRACE(paused ? "with pauses" : "without pauses");
        pauses.clear();
        window.AnswerNext(MessageAnswer::Ok);
        RunSettings settings{file, "", "", kActionAddIgnoreExisting, kPasswordNone, true};
        settings.pauses = paused;
        EXPECT_EQ(OkCommand(settings), RunResult::Completed);
        // For 250 lines three pauses are due, one for each hundred begun (1 to 100, 101 to 200,
        // 201 to 250), not just for the two that are full.
        const std::vector<uint32_t> expected =
            paused ? std::vector<uint32_t>{1000, 1000, 1000} : std::vector<uint32_t>{};
        EXPECT_EQ(pauses, expected);
    }
}

TEST_F(OkCommandTest, OutcomeMessages) {
    // Each outcome draws on different state: the abandoned text takes its line number from here,
    // and the stopped text is the last error word for word.
    glAbandonLine = 17;
    gsLastError = "Unable to establish the PDC name.";
    EXPECT_EQ(OutcomeMessage(RunResult::Abandoned), "Data load abandoned after line 17");
    EXPECT_EQ(OutcomeMessage(RunResult::Rejected),
              "Data load complete. One or more items were invalid or rejected.");
    EXPECT_EQ(OutcomeMessage(RunResult::Stopped), "Unable to establish the PDC name.");
    gsPasswordFile = "/x/UserPass.txt";
    gsLogFile = "/x/Orvenda.Log";
    // The password file is set at this point and still goes unmentioned: any result but a
    // completed one points to the log instead.
    EXPECT_EQ(CompletionText(RunResult::Rejected, "R."),
              "R.\r\n\r\nSee /x/Orvenda.Log for details.");
    EXPECT_EQ(CompletionText(RunResult::Completed, "C."),
              "C. Generated passwords have been recorded in '/x/UserPass.txt'");
    // An empty name means that no passwords were generated, so the text passes through unchanged.
    gsPasswordFile.clear();
    EXPECT_EQ(CompletionText(RunResult::Completed, "C."), "C.");
}

}  // namespace
}  // namespace orvenda
