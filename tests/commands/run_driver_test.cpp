/*
 * Checks the part of a data load that comes before the target is touched: the log is started, each
 * named file is pre-processed in the order groups, users, relationships, and the items found
 * decide whether to go on. Each test ends the run in that part by a bad line, a file without
 * items, a cancelled confirmation, a stop request or an unusable log. It then compares the last
 * error, the log and the window calls, so a step too many or out of order shows up. The final test
 * does the same for the check that runs without a load.
 */
#include "program/commands/run_driver.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "program/run/run_state.h"
#include "tests/support/log_file.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scripted_window.h"
#include "tests/support/temp_folder.h"

namespace orvenda {
namespace {

using testing::LogHeader;
using testing::MaskedLog;
using testing::RunTest;
using testing::TimedLine;
using Calls = std::vector<std::string>;

// Runs that stop before the target is contacted, so no confirmation is asked.
class RunDataLoadTest : public RunTest {
  protected:
    // Fixes the two settings that do not matter to these tests: random passwords, which must be
    // changed at the next logon.
    RunResult Run(const std::string& groups, const std::string& users,
                  const std::string& relationships, int32_t action = kActionAddIgnoreExisting) {
        return RunDataLoad(groups, users, relationships, action, kPasswordRandom, true);
    }
};

TEST_F(RunDataLoadTest, FormatErrorsInEveryFileAreLoggedBeforeTheRunStops) {
    // One fault of each sort: a line without a separator and a directive that user files do not
    // support. The relationship file is correct and comes last, so its log line proves that errors
    // in the earlier files do not cut the check short.
    const auto groups = data.WriteFile("groups.txt", "Admins\r\n");
    const auto users = data.WriteFile("users.txt", "#GLOBAL\r\njsmith,,,,,,\r\n");
    const auto relationships = data.WriteFile("rel.txt", "jsmith, Admins\r\n");

    EXPECT_EQ(Run(groups, users, relationships), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Errors encountered during pre-processing.");
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Add (ignore existing)") +
                  TimedLine("Pre-processing " + groups) +
                  TimedLine("Line 1: Invalid data - there is no field separator ','") +
                  TimedLine("Pre-processing " + users) +
                  TimedLine("Line 1: Unsupported directive - #GLOBAL") +
                  TimedLine("Pre-processing " + relationships));
    // Switching the wait cursor off twice is expected here, so the sequence must be matched as it
    // stands.
    EXPECT_EQ(window.calls(),
              (Calls{"ScreenPreprocess", "WaitCursor on", "WaitCursor off", "WaitCursor off"}));
    // The counters take in every line read, directives and faulty lines included: the user file
    // counts 2 for its directive and its one user.
    EXPECT_EQ(glGroupLines, 1);
    EXPECT_EQ(glUserLines, 2);
    EXPECT_EQ(glRelationshipLines, 1);
}

TEST_F(RunDataLoadTest, FilesWithoutDataLinesStopWithNothingToProcess) {
    // Directives, comments and blank lines are valid but hold no items. Both files are still read
    // to the end before the run finds that the sum is zero.
    const auto groups = data.WriteFile("groups.txt", "#LOCAL\r\n## no groups\r\n");
    const auto users = data.WriteFile("users.txt", "\r\n   \r\n");

    EXPECT_EQ(Run(groups, users, "", kActionDelete), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "There is nothing to process in the file(s) specified.");
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Delete") +
                                        TimedLine("Pre-processing " + groups) +
                                        TimedLine("Pre-processing " + users));
}

TEST_F(RunDataLoadTest, RunStateTakesTheSettingsAndTheLineCounts) {
    // A leftover value from before the run, to show below that only the kinds with a file have
    // their counter set.
    glUserLines = 42;
    window.Answer(MessageAnswer::Cancel);
    // Four lines but two items: the comment and the blank line count as lines only, and the last
    // line counts once although it names two groups. That is why the confirmation says "at least
    // 2".
    const auto relationships =
        data.WriteFile("rel.txt", "## two items\r\njsmith, Sales\r\n\r\nmbrown, Sales, Admins\r\n");

    const RunResult result =
        RunDataLoad("", "", relationships, kActionAddUpdateExisting, kPasswordUserName, false);
    EXPECT_EQ(glAction, kActionAddUpdateExisting);
    EXPECT_EQ(glPasswordOption, kPasswordUserName);
    EXPECT_FALSE(giMustChange);
    EXPECT_EQ(glRelationshipLines, 4);
    EXPECT_EQ(glUserLines, 42) << "a kind without a file keeps its counter";

    // The item sum, not the line count, goes on to the confirmation.
    EXPECT_EQ(result, RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Pre-processing complete. Data load cancelled.");
    // Only the start is compared, since the rest of the text names the target server.
    EXPECT_TRUE(window.messages().at(0).text.starts_with(
        "Orvenda is about to attempt at least 2 change(s) to the target SAM database on "));
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (update existing)") +
                                        TimedLine("Pre-processing " + relationships));
}

TEST_F(RunDataLoadTest, UnreadableFileStopsTheRunWithTheSystemReason) {
    const auto groups = data.WriteFile("groups.txt", "Admins,\r\n");
    const auto users = data.PathOf("no-such-users.txt");
    // This line would be logged as a format error if it were read. Its absence from the log shows
    // that a file that cannot be opened ends the check at once, unlike a format error.
    const auto relationships = data.WriteFile("rel.txt", "Admins\r\n");

    EXPECT_EQ(Run(groups, users, relationships), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Cannot open data file '" + users + "': No such file or directory");
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (ignore existing)") +
                                        TimedLine("Pre-processing " + groups) +
                                        TimedLine("Pre-processing " + users));
    // The wait cursor is released on the failing path too.
    EXPECT_EQ(window.calls().back(), "WaitCursor off");
}

TEST_F(RunDataLoadTest, UnknownActionWritesNoActionLine) {
    // The file holds no items, so the run stops by itself before an action of 0 could reach the
    // target.
    EXPECT_EQ(RunDataLoad(data.WriteFile("g.txt", "\r\n"), "", "", 0, 0, false),
              RunResult::Stopped);
    EXPECT_EQ(glAction, 0);
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Pre-processing " + data.PathOf("g.txt")));
}

TEST_F(RunDataLoadTest, SecondRunReplacesTheFirstLog) {
    const auto groups = data.WriteFile("groups.txt", "\r\n");
    Run(groups, "", "", kActionAddIgnoreExisting);
    // The same file is given as a user file and with another action, so that the two logs differ
    // and a mere append would be noticed.
    Run("", groups, "", kActionDelete);
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Delete") + TimedLine("Pre-processing " + groups));
}

TEST_F(RunDataLoadTest, AStopAskedForDuringPreprocessingEndsTheRunBeforeTheTarget) {
    const auto groups = data.WriteFile("groups.txt", "Admins,\r\n");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // The request is pending before the run starts, yet the first file is still logged: it is
    // noticed between that file and the next.
    window.stopRequested = true;
    EXPECT_EQ(Run(groups, users, ""), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Pre-processing cancelled. Data load cancelled.");
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (ignore existing)") +
                                        TimedLine("Pre-processing " + groups))
        << "the next file was checked, or the target contacted";
}

TEST_F(RunDataLoadTest, LogThatCannotBeStartedStopsTheRunBeforeAnythingElse) {
    std::filesystem::create_directory(programFolder.PathOf("Orvenda.Log"));
    EXPECT_EQ(Run(data.WriteFile("groups.txt", "Admins,\r\n"), "", ""), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "The run log '" + programFolder.PathOf("Orvenda.Log") +
                               "' is a folder, not a regular file. Remove it or move it away, "
                               "then start again.");
    // Neither the pre-processing screen nor the wait cursor was switched on, so the log comes
    // first; only the clean-up of the cursor is left.
    EXPECT_EQ(window.calls(), Calls{"WaitCursor off"});
}

TEST_F(RunDataLoadTest, CheckCountsTheItemsOfEachFileAndContactsNoTarget) {
    const auto groups = data.WriteFile("groups.txt", "Admins,\r\n#LOCAL\r\nPrinters,\r\n");
    const auto relationships = data.WriteFile("rel.txt", "## none\r\njsmith, Admins\r\n");
    // Values that no file here would give, so that each count must be overwritten, even the one
    // for the kind without a file, which becomes 0.
    ItemCounts items{9, 9, 9};
    EXPECT_EQ(CheckDataFiles({groups, "", relationships}, kActionDelete, items),
              RunResult::Completed);
    EXPECT_EQ(items, (ItemCounts{2, 0, 1}));
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Delete") +
                                        TimedLine("Pre-processing " + groups) +
                                        TimedLine("Pre-processing " + relationships));
    // The account database would be the trace of a contact with the target; a check leaves none.
    EXPECT_FALSE(std::filesystem::exists(database.path()));

    // A user line without separators stops the check with the same error as in a full run.
    EXPECT_EQ(CheckDataFiles({"", data.WriteFile("u.txt", "jsmith\r\n"), ""}, kActionDelete, items),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Errors encountered during pre-processing.");
}

}  // namespace
}  // namespace orvenda
