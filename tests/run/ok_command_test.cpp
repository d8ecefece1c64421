/*
 * These tests cover a data load as the OK button starts it, from the file names given to the
 * closing dialog. OkCommand gives no result when there is nothing to load, and otherwise the
 * result of the run. The scripted window records the calls made to it in order, and the tests
 * compare that list and the end of the log. The wording is also tested alone: OutcomeMessage turns
 * a result into a sentence, and CompletionText adds where to look next, both drawing on the run's
 * global state.
 */
#include "program/run/ok_command.h"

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
        const auto& calls = window.calls();
        // If no completion dialog was shown, the search ends at calls.end() and the result is
        // empty, so the comparison with the expected calls fails.
        const auto completion = std::find_if(calls.begin(), calls.end(), [](const std::string& c) {
            return c.starts_with("ShowCompletion");
        });
        return {completion, calls.end()};
    }
};

TEST_F(OkCommandTest, BlankFileNamesOnlyAskForOne) {
    window.Answer(MessageAnswer::Ok);
    // Names of spaces alone count as missing. The empty result, the single window call and the
    // absent log together show that no run was begun.
    EXPECT_EQ(OkCommand({"  ", "", "   ", kActionDelete, kPasswordNone, true}), std::nullopt);
    EXPECT_EQ(window.calls(), std::vector<std::string>{"ShowMessage SAM Orvenda"});
    EXPECT_EQ(window.messages()[0].text, "One or more data files must be specified.");
    EXPECT_EQ(window.messages()[0].icon, MessageIcon::Information);
    EXPECT_FALSE(std::filesystem::exists(programFolder.PathOf("Orvenda.Log")));
}

TEST_F(OkCommandTest, SuccessNamesThePasswordFileAndEndsTheLog) {
    window.AnswerNext(MessageAnswer::Ok);
    // Six commas make seven fields, with everything but the user name left empty, and that is
    // enough for a valid user line.
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // The spaces around the name must be trimmed: the log is expected to name the file without
    // them.
    EXPECT_EQ(
        OkCommand({"", "  " + users + " ", "", kActionAddIgnoreExisting, kPasswordRandom, true}),
        RunResult::Completed);
    EXPECT_THAT(Ending(),
                ElementsAre("ShowCompletion Data load completed successfully. Generated passwords "
                            "have been recorded in '" +
                                programFolder.PathOf("UserPass.txt") + "'",
                            "ScreenIdle"));
    // The two lines are compared as one ending, so an error logged between them would fail the
    // test.
    EXPECT_TRUE(MaskedLog(gsLogFile).ends_with(TimedLine("Loading " + users) +
                                               TimedLine("Data load completed successfully.")));
    EXPECT_EQ(window.calls().front(), "ScreenRun");
}

TEST_F(OkCommandTest, OtherOutcomesPointToTheLogAndViewLogOpensItAfterTheDialog) {
    // This makes the scripted dialog ask for the log. ViewLog has to follow ShowCompletion and
    // come before the screen goes idle.
    window.viewLogOnCompletion = true;
    // Without a comma after the group name the line does not pass pre-processing, so the run stops
    // before loading. Random passwords were asked for, but the dialog points to the log and not to
    // a password file.
    const auto groups = data.WriteFile("groups.txt", "Admins\r\n");
    EXPECT_EQ(OkCommand({groups, "", "", kActionAddIgnoreExisting, kPasswordRandom, true}),
              RunResult::Stopped);
    EXPECT_THAT(Ending(), ElementsAre("ShowCompletion Errors encountered during pre-processing."
                                      "\r\n\r\nSee " +
                                          programFolder.PathOf("Orvenda.Log") + " for details.",
                                      "ViewLog " + gsLogFile, "ScreenIdle"));
    EXPECT_TRUE(
        MaskedLog(gsLogFile).ends_with(TimedLine("Errors encountered during pre-processing.")));
}

TEST_F(OkCommandTest, OutcomeMessages) {
    // The abandoned text takes its line number from glAbandonLine and the stopped text is
    // gsLastError as it stands, so both must be set before the call.
    glAbandonLine = 17;
    gsLastError = "Unable to establish the PDC name.";
    EXPECT_EQ(OutcomeMessage(RunResult::Abandoned), "Data load abandoned after line 17");
    EXPECT_EQ(OutcomeMessage(RunResult::Rejected),
              "Data load complete. One or more items were invalid or rejected.");
    EXPECT_EQ(OutcomeMessage(RunResult::Stopped), "Unable to establish the PDC name.");
    // With both paths set, the result decides which one is named: a rejected load gives the log
    // and a completed one the password file. Once gsPasswordFile is empty, a completed load's text
    // stays as passed in.
    gsPasswordFile = "/x/UserPass.txt";
    gsLogFile = "/x/Orvenda.Log";
    EXPECT_EQ(CompletionText(RunResult::Rejected, "R."),
              "R.\r\n\r\nSee /x/Orvenda.Log for details.");
    EXPECT_EQ(CompletionText(RunResult::Completed, "C."),
              "C. Generated passwords have been recorded in '/x/UserPass.txt'");
    gsPasswordFile.clear();
    EXPECT_EQ(CompletionText(RunResult::Completed, "C."), "C.");
}

}  // namespace
}  // namespace orvenda
