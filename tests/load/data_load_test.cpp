/*
 * Runs whole data loads and checks what an operator would see of them: the accounts, the log, the
 * boxes, the password file, the tallies and the journal. A test writes its input files, queues
 * answers for the boxes, starts a load through Run or RunDataLoad, then reads the accounts back
 * and looks at globals such as gsLastError and gsLogFile. FlakyTargetTest swaps in a library that
 * refuses planned calls, and the fixtures derived from it add a domain target or a line with three
 * memberships. Answers, cancel presses and plans must be set before the load starts, since it runs
 * to its end in one call.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <regex>

#include "platform/system/computer_name.h"
#include "program/accounts/halvern_binding.h"
#include "program/commands/run_driver.h"
#include "program/load/rejects_file.h"
#include "program/load/run_journal.h"
#include "program/run/run_state.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::FindUser;
using testing::GlobalGroupExists;
using testing::GlobalGroupsOf;
using testing::IndentedLine;
using testing::LocalGroupExists;
using testing::LocalGroupMembers;
using testing::LogHeader;
using testing::MaskedLog;
using ::testing::Not;
using testing::ReadFileBytes;
using testing::RowName;
using testing::RunTest;
using testing::ScopedEnvironment;
using testing::TimedLine;
using ::testing::UnorderedElementsAre;

constexpr const char* kGroups =
    "## Groups of the sales office\r\n"
    "Sales Staff, All sales people\r\n"
    "#LOCAL\r\n"
    "Sales Printers, Print operators\r\n";
// A user line has seven fields, so a bare name needs six commas, as mbrown shows; a line with five
// is refused as too short.
constexpr const char* kUsers =
    "jsmith, John Smith, Sales assistant, /home/jsmith, H:, start.sh, /profiles/jsmith\r\n"
    "mbrown,,,,,,\r\n";
// Three forms of membership: a user with its groups, a local group with its users, and a global
// group inside a local one. That is three data lines but four memberships, and the confirmation
// counts the lines.
constexpr const char* kRelationships =
    "jsmith, Sales Staff\r\n"
    "#GROUP_HAS_USERS\r\n"
    "#LOCAL\r\n"
    "Sales Printers, jsmith, mbrown\r\n"
    "#GROUP_IN_GROUPS\r\n"
    "Sales Staff, Sales Printers\r\n";

struct ActionCase {
    const char* name;
    int32_t action;
    int32_t passwordOption;
};

// The three actions crossed with the three password options, since a delete has to ignore the
// option.
const ActionCase kActionCases[] = {
    {"IgnoreExistingNoPassword", kActionAddIgnoreExisting, kPasswordNone},
    {"IgnoreExistingUserName", kActionAddIgnoreExisting, kPasswordUserName},
    {"IgnoreExistingRandom", kActionAddIgnoreExisting, kPasswordRandom},
    {"UpdateExistingNoPassword", kActionAddUpdateExisting, kPasswordNone},
    {"UpdateExistingUserName", kActionAddUpdateExisting, kPasswordUserName},
    {"UpdateExistingRandom", kActionAddUpdateExisting, kPasswordRandom},
    {"DeleteNoPassword", kActionDelete, kPasswordNone},
    {"DeleteUserName", kActionDelete, kPasswordUserName},
    {"DeleteRandom", kActionDelete, kPasswordRandom},
};

// The line that the log must show for an action. Whatever is not one of the two adds is taken for
// a delete, which suits the three actions in the table.
const char* ActionLine(int32_t action) {
    switch (action) {
        case kActionAddIgnoreExisting:
            return "Action: Add (ignore existing)";
        case kActionAddUpdateExisting:
            return "Action: Add (update existing)";
        default:
            return "Action: Delete";
    }
}

class DataLoadActionTest : public RunTest, public ::testing::WithParamInterface<ActionCase> {};

// Under the delete action the relationship file is left out: groups and users go before their
// memberships would be removed (DeleteRemovesMemberships covers that file).
TEST_P(DataLoadActionTest, LoadsTheFiles) {
    const ActionCase& row = GetParam();
    const auto groups = data.WriteFile("groups.txt", kGroups);
    const auto users = data.WriteFile("users.txt", kUsers);
    auto relationships = data.WriteFile("rel.txt", kRelationships);
    // A delete needs something to remove, so the accounts are made by a first run. The stale
    // password file is written after that run, which makes any change to it the work of the
    // delete.
    if (row.action == kActionDelete) {
        ASSERT_EQ(Run(groups, users, relationships, kActionAddIgnoreExisting),
                  RunResult::Completed);
        programFolder.WriteFile("UserPass.txt", "left from an earlier run\r\n");
        relationships.clear();
    }

    EXPECT_EQ(Run(groups, users, relationships, row.action, row.passwordOption),
              RunResult::Completed);

    // The log is compared whole, so a stray or missing line fails the test; for a delete row it
    // also shows that the log read here holds nothing of the first run.
    std::string expectedLog = LogHeader() + TimedLine(ActionLine(row.action)) +
                              TimedLine("Pre-processing " + groups) +
                              TimedLine("Pre-processing " + users);
    if (!relationships.empty()) expectedLog += TimedLine("Pre-processing " + relationships);
    expectedLog += TargetLines() + TimedLine("Loading " + groups) + TimedLine("Loading " + users);
    if (!relationships.empty()) expectedLog += TimedLine("Loading " + relationships);
    EXPECT_EQ(MaskedLog(gsLogFile), expectedLog);
    if (row.action == kActionDelete) {
        EXPECT_FALSE(FindUser("jsmith"));
        EXPECT_FALSE(FindUser("mbrown"));
        EXPECT_FALSE(GlobalGroupExists("Sales Staff"));
        EXPECT_FALSE(LocalGroupExists("Sales Printers"));
    } else {
        const auto jsmith = FindUser("jsmith");
        ASSERT_TRUE(jsmith);
        EXPECT_EQ(jsmith->fullName, "John Smith");
        EXPECT_EQ(jsmith->homeDir, "/home/jsmith");
        EXPECT_TRUE(FindUser("mbrown"));
        EXPECT_THAT(GlobalGroupsOf("jsmith"), Contains("Sales Staff"));
        // The global group is a member in its own right, beside the two users, through the
        // #GROUP_IN_GROUPS line.
        EXPECT_THAT(LocalGroupMembers("Sales Printers"),
                    UnorderedElementsAre("jsmith", "mbrown", "Sales Staff"));
    }

    // A delete makes no user and so needs no password, even with the random option: gsPasswordFile
    // then stays empty and the old file keeps its text.
    const bool generated = row.passwordOption == kPasswordRandom && row.action != kActionDelete;
    const std::string passwordPath = programFolder.PathOf("UserPass.txt");
    EXPECT_EQ(gsPasswordFile, generated ? passwordPath : "");
    if (row.action == kActionDelete) {
        EXPECT_EQ(ReadFileBytes(passwordPath), "left from an earlier run\r\n");
    } else {
        EXPECT_EQ(std::filesystem::exists(passwordPath), generated);
    }
    if (generated) {
        // Names are padded to 14 columns: 'User' and 10 spaces, 'jsmith' and 8. The passwords here
        // are the first five letters of the name and a number from 100 to 999, as in jsmit417, so
        // the pattern fixes the shape and leaves the digits open.
        EXPECT_TRUE(std::regex_match(ReadFileBytes(passwordPath),
                                     std::regex("User {10}Password\r\n---- {10}--------\r\n"
                                                "jsmith {8}jsmit[1-9][0-9][0-9]\r\n"
                                                "mbrown {8}mbrow[1-9][0-9][0-9]\r\n")));
        struct stat info {};
        ASSERT_EQ(::stat(passwordPath.c_str(), &info), 0);
        EXPECT_EQ(info.st_mode & 0777, 0600u);
    }
}

INSTANTIATE_TEST_SUITE_P(Actions, DataLoadActionTest, ::testing::ValuesIn(kActionCases), RowName());

class DataLoadTest : public RunTest {};

// With the accounts kept, a delete of the relationship file alone has to undo the memberships and
// leave the user in place.
TEST_F(DataLoadTest, DeleteRemovesMemberships) {
    const auto groups = data.WriteFile("groups.txt", kGroups);
    const auto users = data.WriteFile("users.txt", kUsers);
    const auto relationships = data.WriteFile("rel.txt", kRelationships);
    ASSERT_EQ(Run(groups, users, relationships, kActionAddIgnoreExisting), RunResult::Completed);

    EXPECT_EQ(Run("", "", relationships, kActionDelete), RunResult::Completed);
    EXPECT_THAT(GlobalGroupsOf("jsmith"), Not(Contains("Sales Staff")));
    EXPECT_THAT(LocalGroupMembers("Sales Printers"), ::testing::IsEmpty());
    EXPECT_TRUE(FindUser("jsmith"));
}

TEST_F(DataLoadTest, ConfirmationTellsTheItemCountAndTheServer) {
    const auto users = data.WriteFile("users.txt", kUsers);
    const auto relationships = data.WriteFile("rel.txt", kRelationships);
    // The result is not checked, as the question is asked before anything is applied. kUsers gives
    // 2 lines and kRelationships 3, which makes the 5 in the text; directives add nothing to it.
    Run("", users, relationships, kActionAddIgnoreExisting);
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages()[0].text,
              "Orvenda is about to attempt at least 5 change(s) to the "
              "target SAM database on " +
                  server + ".\r\n\r\nDo you want to continue?");
}

// The question comes after pre-processing and before the log's lines about the target, so a
// refusal leaves a log that ends with the pre-processed file.
TEST_F(DataLoadTest, DecliningTheConfirmationChangesNothing) {
    window.Answer(MessageAnswer::Cancel);
    const auto groups = data.WriteFile("groups.txt", kGroups);
    EXPECT_EQ(RunDataLoad(groups, "", "", kActionAddIgnoreExisting, kPasswordNone, true),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Pre-processing complete. Data load cancelled.");
    EXPECT_FALSE(GlobalGroupExists("Sales Staff"));
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (ignore existing)") +
                                        TimedLine("Pre-processing " + groups));
}

// Two answers for two boxes: first the reason, then the failed test. The confirmation does not
// appear; its text names the server, and none was found.
TEST_F(DataLoadTest, UnknownDomainStopsWithTestFailBeforeTheTestUser) {
    window.Answer(MessageAnswer::Ok);
    window.Answer(MessageAnswer::Ok);
    window.target = {true, "NO-SUCH-DOMAIN", true};
    EXPECT_EQ(RunDataLoad(data.WriteFile("g.txt", kGroups), "", "", kActionAddIgnoreExisting,
                          kPasswordNone, true),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Unable to establish the PDC name.");
    ASSERT_EQ(window.messages().size(), 2u);
    EXPECT_EQ(window.messages()[0].text,
              "No domain controller of NO-SUCH-DOMAIN answers: start one, or check the domain's "
              "name and the network.");
    EXPECT_EQ(window.messages()[1].title, "Test Fail");
    EXPECT_EQ(window.messages()[1].icon, MessageIcon::Critical);
    EXPECT_EQ(window.messages()[1].text, "Unable to establish the PDC name.");
}

TEST_F(DataLoadTest, CancelBeforeTheFirstLineAbandonsAtLineZero) {
    window.PressCancelAtEvents(1);
    window.Answer(MessageAnswer::Yes);
    const auto groups = data.WriteFile("groups.txt", kGroups);
    const auto users = data.WriteFile("users.txt", kUsers);
    EXPECT_EQ(Run(groups, users, "", kActionAddIgnoreExisting), RunResult::Abandoned);
    EXPECT_EQ(glAbandonLine, 0);
    EXPECT_FALSE(GlobalGroupExists("Sales Staff"));
    EXPECT_EQ(MaskedLog(gsLogFile), LogHeader() + TimedLine("Action: Add (ignore existing)") +
                                        TimedLine("Pre-processing " + groups) +
                                        TimedLine("Pre-processing " + users) + TargetLines() +
                                        TimedLine("Loading " + groups));
}

TEST_F(DataLoadTest, ConfirmedCancelInTheGroupFileSkipsTheOtherFiles) {
    window.PressCancelAtEvents(2);
    window.Answer(MessageAnswer::Yes);
    const auto groups = data.WriteFile("groups.txt", kGroups);
    const auto users = data.WriteFile("users.txt", kUsers);
    EXPECT_EQ(Run(groups, users, "", kActionAddIgnoreExisting, kPasswordRandom),
              RunResult::Abandoned);
    EXPECT_EQ(glAbandonLine, 2) << "the comment and the first group line were read";
    EXPECT_TRUE(GlobalGroupExists("Sales Staff"));
    EXPECT_FALSE(LocalGroupExists("Sales Printers"));
    EXPECT_FALSE(FindUser("jsmith"));
    // The password file is started when the user file's turn comes, so a cancel during the groups
    // leaves no path, even with random passwords asked for.
    EXPECT_EQ(gsPasswordFile, "");
    // Kind 1 is the group file and kind 2 the user file. An abandoned file gets no finishing call
    // either.
    EXPECT_THAT(window.calls(), Not(Contains("InitProgress 2")));
    EXPECT_THAT(window.calls(), Not(Contains("FinishProgress 1")));
}

TEST_F(DataLoadTest, DeclinedCancelGoesOnWithTheNextLine) {
    window.PressCancelAtEvents(2);
    window.Answer(MessageAnswer::No);
    const auto groups = data.WriteFile("groups.txt", kGroups);
    EXPECT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_FALSE(gbCancel);
    EXPECT_TRUE(LocalGroupExists("Sales Printers"));
}

TEST_F(DataLoadTest, EachFailedMembershipIsLoggedThenTheLineOnce) {
    const auto groups = data.WriteFile("groups.txt", kGroups);
    const auto users = data.WriteFile("users.txt", kUsers);
    // The good group stands between two missing ones, so the test shows that a failure does not
    // end the line. The closing log line comes once for both failures, with number 2, as the
    // comment is counted.
    const auto relationships = data.WriteFile(
        "rel.txt", "## one user, three groups\r\njsmith, Missing1, Sales Staff, Missing2\r\n");
    EXPECT_EQ(Run(groups, users, relationships, kActionAddIgnoreExisting), RunResult::Rejected);
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Add (ignore existing)") +
                  TimedLine("Pre-processing " + groups) + TimedLine("Pre-processing " + users) +
                  TimedLine("Pre-processing " + relationships) + TargetLines() +
                  TimedLine("Loading " + groups) + TimedLine("Loading " + users) +
                  TimedLine("Loading " + relationships) +
                  IndentedLine("Failed to add user 'jsmith' to global group 'Missing1' : The group "
                               "name could not be found.") +
                  IndentedLine("Failed to add user 'jsmith' to global group 'Missing2' : The group "
                               "name could not be found.") +
                  IndentedLine("The above error(s) occurred on line 2"));
    EXPECT_THAT(GlobalGroupsOf("jsmith"), Contains("Sales Staff"));
}

TEST_F(DataLoadTest, InvalidLinesAreLoggedAndTheRestLoads) {
    // Five commas give six fields, one too few; mbrown has its seven but no account. The first
    // line is refused with the line number in its own message, while the failed delete is followed
    // by the indented closing line.
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,\r\nmbrown,,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionDelete), RunResult::Rejected);
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Delete") + TimedLine("Pre-processing " + users) +
                  TargetLines() + TimedLine("Loading " + users) +
                  TimedLine("Line 1: Too few fields.") +
                  TimedLine("The user 'mbrown' does not exist in the target SAM database.") +
                  IndentedLine("The above error(s) occurred on line 2"));
}

TEST_F(DataLoadTest, PacesEveryHundredLinesAndRepaintsEveryTwenty) {
    std::string groups;
    for (int i = 1; i <= 250; ++i) groups += "Group" + std::to_string(i) + ",\r\n";
    EXPECT_EQ(Run(data.WriteFile("groups.txt", groups), "", "", kActionAddIgnoreExisting),
              RunResult::Completed);
    EXPECT_THAT(pauses, ElementsAre(1000u, 1000u, 1000u));
    EXPECT_EQ(std::count(window.calls().begin(), window.calls().end(), "Repaint"), 13);
    EXPECT_TRUE(GlobalGroupExists("Group250"));
}

// "lines 3: 1 created, 1 updated, 0 unchanged, 0 deleted, 1 failed", so that a wrong count
// shows in the failure.
std::string Describe(const LoadTally& tally) {
    return "lines " + std::to_string(tally.lines) + ": " +
           std::to_string(tally.Of(LineOutcome::Created)) + " created, " +
           std::to_string(tally.Of(LineOutcome::Updated)) + " updated, " +
           std::to_string(tally.Of(LineOutcome::Unchanged)) + " unchanged, " +
           std::to_string(tally.Of(LineOutcome::Deleted)) + " deleted, " +
           std::to_string(tally.Of(LineOutcome::Failed)) + " failed";
}

// In the order of gLoadTallies: groups, users, relationships.
std::vector<std::string> Tallies() {
    std::vector<std::string> described;
    for (const LoadTally& tally : gLoadTallies) described.push_back(Describe(tally));
    return described;
}

TEST_F(DataLoadTest, EachFileCountsWhatBecameOfItsLines) {
    // Makes Sales and jsmith beforehand, so that the second run meets a known and a new account in
    // both account files.
    ASSERT_EQ(Run(data.WriteFile("g0.txt", "Sales, old comment\r\n"),
                  data.WriteFile("u0.txt", "jsmith,,,,,,\r\n"), "", kActionAddIgnoreExisting),
              RunResult::Completed);

    // A new and an existing account of each kind, an invalid line, a membership made and one
    // that fails in part (the second group does not exist), with comments and directives.
    window.AnswerNext(MessageAnswer::Ok);
    EXPECT_EQ(
        RunDataLoad(
            data.WriteFile("g1.txt", "## groups\r\nSales, new\r\nPrinters,\r\n"),
            data.WriteFile("u1.txt", "jsmith,John,,,,,\r\nmbrown,,,,,,\r\nshort,,,\r\n"),
            data.WriteFile("r1.txt", "mbrown, Sales\r\n#GLOBAL\r\njsmith, Sales, Nowhere\r\n"),
            kActionAddUpdateExisting, kPasswordNone, true),
        RunResult::Rejected);
    // Comments and directives are in no count, so the three physical lines of the group file give
    // 2. The line with Sales and Nowhere counts once, as failed, however many of its memberships
    // were made.
    EXPECT_THAT(Tallies(),
                ElementsAre("lines 2: 1 created, 1 updated, 0 unchanged, 0 deleted, 0 failed",
                            "lines 3: 1 created, 1 updated, 0 unchanged, 0 deleted, 1 failed",
                            "lines 2: 1 created, 0 updated, 0 unchanged, 0 deleted, 1 failed"));

    // Existing accounts left alone, and a file that the next run does not name counts nothing.
    EXPECT_EQ(Run("", data.WriteFile("u2.txt", "jsmith,,,,,,\r\n"), "", kActionAddIgnoreExisting),
              RunResult::Completed);
    EXPECT_THAT(Tallies(),
                ElementsAre("lines 0: 0 created, 0 updated, 0 unchanged, 0 deleted, 0 failed",
                            "lines 1: 0 created, 0 updated, 1 unchanged, 0 deleted, 0 failed",
                            "lines 0: 0 created, 0 updated, 0 unchanged, 0 deleted, 0 failed"));

    EXPECT_EQ(Run("", "", data.WriteFile("r3.txt", "mbrown, Sales\r\n"), kActionDelete),
              RunResult::Completed);
    EXPECT_EQ(Describe(gLoadTallies[2]),
              "lines 1: 0 created, 0 updated, 0 unchanged, 1 deleted, 0 failed");
}

TEST_F(DataLoadTest, ProgressRunsOverEachFileWithItsKind) {
    // A file without a single data line still runs through its progress, with one update to the 2
    // lines read. The number after InitProgress and FinishProgress is the kind of file, the one
    // after UpdateProgress the lines read.
    const auto groups = data.WriteFile("groups.txt", "## only a comment\r\n\r\n");
    const auto users = data.WriteFile("users.txt", kUsers);
    Run(groups, users, "", kActionAddIgnoreExisting);
    std::vector<std::string> progress;
    for (const auto& call : window.calls()) {
        if (call.find("Progress") != std::string::npos || call == "ScreenLoad") {
            progress.push_back(call);
        }
    }
    EXPECT_THAT(progress, ElementsAre("ScreenLoad", "InitProgress 1", "UpdateProgress 2",
                                      "FinishProgress 1", "InitProgress 2", "UpdateProgress 1",
                                      "UpdateProgress 2", "FinishProgress 2"));
}

TEST_F(DataLoadTest, APasswordFileThatCannotBeCreatedEndsTheRunAfterTheGroups) {
    // A folder with the file's name blocks its creation whatever rights the test runs with; a
    // read-only parent folder would not stop root. The groups are loaded before the password file
    // is opened, so they stay.
    std::filesystem::create_directory(programFolder.PathOf("UserPass.txt"));
    const auto groups = data.WriteFile("groups.txt", kGroups);
    const auto users = data.WriteFile("users.txt", kUsers);
    EXPECT_EQ(Run(groups, users, "", kActionAddIgnoreExisting, kPasswordRandom),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError, "The password file '" + programFolder.PathOf("UserPass.txt") +
                               "' is a folder, not a regular file. Remove it or move it away, "
                               "then start again.");
    EXPECT_TRUE(GlobalGroupExists("Sales Staff")) << "what was applied stays applied";
    EXPECT_FALSE(FindUser("jsmith"));
}

// An existing user keeps its own password and a refused add makes no account: neither may
// leave a password in the file that an operator would hand out.
TEST_F(DataLoadTest, ThePasswordFileNamesOnlyTheUsersTheRunCreated) {
    // A user cannot take the name of a group: creating 'Sales Staff' is refused, which puts a
    // failed add between a known user and a new one.
    const auto groups = data.WriteFile("groups.txt", "Sales Staff,\r\n");
    const auto existing = data.WriteFile("existing.txt", "jsmith,,,,,,\r\n");
    ASSERT_EQ(Run(groups, existing, "", kActionAddIgnoreExisting), RunResult::Completed);
    const auto users = data.WriteFile("users.txt",
                                      "jsmith,,,,,,\r\n"
                                      "Sales Staff,,,,,,\r\n"  // the name of a group
                                      "mbrown,,,,,,\r\n");
    // mbrown is deleted at the end of a round so that the next action creates it anew. The pattern
    // has to match the whole file, so a password left from the round before would also show.
    for (const int32_t action : {kActionAddIgnoreExisting, kActionAddUpdateExisting}) {
        ASSERT_EQ(Run("", users, "", action, kPasswordRandom), RunResult::Rejected);
        ASSERT_TRUE(FindUser("mbrown"));
        EXPECT_TRUE(std::regex_match(ReadFileBytes(gsPasswordFile),
                                     std::regex("User {10}Password\r\n---- {10}--------\r\n"
                                                "mbrown {8}mbrow[1-9][0-9][0-9]\r\n")))
            << ReadFileBytes(gsPasswordFile);
        ASSERT_EQ(halvern::DeleteUser(gsServer, "mbrown"), 0);
    }
}

// No answer is queued, as the run is to end before it asks anything. The last window call checks
// that the wait cursor is taken back on this early way out too.
TEST_F(DataLoadTest, MissingLibraryEndsTheRunWithTheLoadersReason) {
    halvern::SetHalvernLibraryForTesting("libno-such-halvern.so");
    EXPECT_EQ(RunDataLoad(data.WriteFile("g.txt", kGroups), "", "", kActionAddIgnoreExisting,
                          kPasswordNone, true),
              RunResult::Stopped);
    EXPECT_EQ(gsLastError,
              "libno-such-halvern.so: cannot open shared object file: No such file or directory");
    EXPECT_EQ(window.calls().back(), "WaitCursor off");
}

// The flaky stand-in forwards to the real library and answers a planned status instead.
class FlakyTargetTest : public RunTest {
  protected:
    // A plan names a call and the status it answers: after=1 lets one call through first, count=2
    // refuses two, count=-1 refuses from then on, * stands for all calls, and problem= adds an
    // explanation. The library is swapped in the constructor, before a test body can start a load.
    FlakyTargetTest() { halvern::SetHalvernLibraryForTesting("libflaky_halvern.so"); }
};

TEST_F(FlakyTargetTest, ShortOfResourcesTheLineIsTriedAgainAfterAPause) {
    // The first CreateUser is the test user's.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "CreateUser:1450:after=1:count=2");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting, kPasswordRandom), RunResult::Completed);
    EXPECT_TRUE(FindUser("jsmith"));
    // The first 1000 is the pause that begins a file; 2000 comes before each new try. CreateUser
    // is refused twice and works the third time.
    EXPECT_THAT(pauses, ElementsAre(1000u, 2000u, 2000u));
    const std::string passwords = ReadFileBytes(gsPasswordFile);
    // Two heading lines and one user line make 3 line ends; a password for each try would add
    // more.
    EXPECT_EQ(std::count(passwords.begin(), passwords.end(), '\n'), 3)
        << "one password for the line, however often it is tried";
}

TEST_F(FlakyTargetTest, ShortOfResourcesFourTimesTheLineIsRejected) {
    // One try and three more use up the four refusals, hence three pauses of 2000. A fifth try
    // would succeed, so the missing account proves that there is none.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "CreateUser:1450:after=1:count=4");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Rejected);
    EXPECT_FALSE(FindUser("jsmith"));
    EXPECT_THAT(pauses, ElementsAre(1000u, 2000u, 2000u, 2000u));
    EXPECT_TRUE(
        MaskedLog(gsLogFile).ends_with(IndentedLine("The above error(s) occurred on line 1")));
}

// A target that stops answering is waited for, with the countdown shown, and tried again; a
// machine has no other controller to go on on, so the load stops at that line instead of
// failing every line after it.
TEST_F(FlakyTargetTest, ATargetThatStopsAnsweringIsWaitedForThenTheLoadStopsThere) {
    // The test user's three calls (add, look up and delete) answer; then nothing does.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "*:53:after=3:count=-1");
    // Three seconds keep the expected countdown short: it takes one pause of 1000 and one text for
    // each second left, then an empty text to clear it.
    glTargetWaitSeconds = 3;
    const auto groups = data.WriteFile("groups.txt", kGroups);
    EXPECT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Stopped);
    // The refusal is logged for the first try and not again after the wait. The closing line about
    // errors is absent too, since the line is left to a resume and not rejected.
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Add (ignore existing)") +
                  TimedLine("Pre-processing " + groups) + TargetLines() +
                  TimedLine("Loading " + groups) +
                  TimedLine("Add Group failed: The network path was not found.") +
                  TimedLine(server + " does not answer: waiting 3 s before trying it again"));
    EXPECT_EQ(gsLastError, server +
                               " does not answer, and no other controller was found to go on "
                               "on: the load stopped at line 2 of the group file; the rest is "
                               "left to --resume once the target answers.");
    EXPECT_THAT(pauses, ElementsAre(1000u, 1000u, 1000u, 1000u));
    std::vector<std::string> waits;
    std::ranges::copy_if(window.calls(), std::back_inserter(waits),
                         [](const std::string& call) { return call.starts_with("TargetWait"); });
    EXPECT_THAT(waits,
                ElementsAre("TargetWait " + server + " does not answer: trying it again in 3 s",
                            "TargetWait " + server + " does not answer: trying it again in 2 s",
                            "TargetWait " + server + " does not answer: trying it again in 1 s",
                            "TargetWait "));
    const std::optional<RunJournal> journal = ReadRunJournal();
    ASSERT_TRUE(journal);
    EXPECT_EQ(journal->files[0].linesLoaded, 0)
        << "a comment, then the line the target was lost at";
    EXPECT_FALSE(std::filesystem::exists(RejectsFilePath(FileKind::Group)))
        << "a line the target never answered for is not rejected";
}

// A domain target on this computer, whose one controller the plan makes unfindable or mute.
class StandInControllerTest : public FlakyTargetTest {
  protected:
    // domain already has its value here, although it is declared further down, because members are
    // initialised before the constructor body runs. The inner cast matters as toupper is undefined
    // for negative char values.
    StandInControllerTest() {
        for (char& c : domain) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
        window.target = {true, domain, true};
    }
    std::string domain = platform::system::ComputerName();
};

TEST_F(StandInControllerTest, APdcThatCannotBeFoundGivesWayToAWritableControllerThatAnswers) {
    // Just the lookup of the primary controller fails, so the load may turn to another writable
    // one. The operator must be told of it twice: in the log and in the question to confirm.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetDomainServer:2453");
    const auto groups = data.WriteFile("groups.txt", kGroups);
    EXPECT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_TRUE(GlobalGroupExists("Sales Staff"));
    EXPECT_EQ(MaskedLog(gsLogFile),
              LogHeader() + TimedLine("Action: Add (ignore existing)") +
                  TimedLine("Pre-processing " + groups) +
                  TimedLine("The primary domain controller of " + domain +
                            " cannot be found; the load goes to " + server +
                            ", a writable domain controller of " + domain + ".") +
                  TargetLines() + TimedLine("Loading " + groups));
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages()[0].text,
              "Orvenda is about to attempt at least 2 change(s) to the target SAM database on " +
                  server +
                  " (standing in for the primary domain controller, which cannot be found)."
                  "\r\n\r\nDo you want to continue?");
}

TEST_F(StandInControllerTest, WhenNoControllerAnswersTheRunStopsSayingSo) {
    // The PDC is found but does not answer, and the domain has no other controller.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetDomainName:53");
    const auto groups = data.WriteFile("groups.txt", kGroups);
    window.Answer(MessageAnswer::Ok);
    EXPECT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Stopped);
    EXPECT_EQ(gsLastError, "Unable to establish the PDC name.");
    EXPECT_FALSE(GlobalGroupExists("Sales Staff"));
    const std::string noController = "No domain controller of " + domain +
                                     " answers: start one, or check the domain's name and the "
                                     "network.";
    // Both boxes are about the failure; the confirmation is not reached. The reason goes to the
    // log as well, indented.
    ASSERT_EQ(window.messages().size(), 2u);
    EXPECT_EQ(window.messages()[0].text, noController);
    EXPECT_EQ(window.messages()[1].text, "Unable to establish the PDC name.");
    EXPECT_EQ(window.messages()[1].title, "Test Fail");
    EXPECT_THAT(MaskedLog(gsLogFile), HasSubstr(IndentedLine(noController)));
}

TEST_F(StandInControllerTest, RefusedCredentialsAreNotTakenForAMissingController) {
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetDomainServer:5:problem=Run kinit.");
    const auto groups = data.WriteFile("groups.txt", kGroups);
    window.Answer(MessageAnswer::Ok);
    EXPECT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Stopped);
    EXPECT_FALSE(GlobalGroupExists("Sales Staff"));
    ASSERT_EQ(window.messages().size(), 2u);
    EXPECT_EQ(window.messages()[0].text, "Run kinit.");
    EXPECT_EQ(window.messages()[1].text, "Unable to establish the PDC name.");
}

// The target goes away at the second group (only group adds fail, as a DC that is gone
// fails them): the journal keeps the load to resume from there, the first line not applied,
// and the resumed load, with the target back, makes the rest and leaves no rejected line.
TEST_F(FlakyTargetTest, ALoadThatLostItsTargetResumesFromTheFirstLineItCouldNotApply) {
    const auto groups = data.WriteFile("groups.txt", "g1,\r\ng2,\r\ng3,\r\n");
    const auto users = data.WriteFile("users.txt", "u1,,,,,,\r\n");
    {
        // The plan holds until the end of this block, so the resume below reaches a target that
        // answers again. after=1 lets g1 through, and each CreateGroup that follows is refused.
        const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "CreateGroup:53:after=1:count=-1");
        EXPECT_EQ(Run(groups, users, "", kActionAddIgnoreExisting), RunResult::Stopped);
    }
    const std::optional<RunJournal> journal = ReadRunJournal();
    ASSERT_TRUE(journal);
    EXPECT_FALSE(journal->complete);
    // Counts the lines settled from the start of the file: 1 for g1, so a resume begins at g2.
    EXPECT_EQ(journal->files[0].linesLoaded, 1);
    EXPECT_FALSE(journal->files[0].loaded);
    EXPECT_EQ(journal->files[1].linesLoaded, 0) << "the load stopped where the target was lost";
    EXPECT_FALSE(journal->files[1].loaded);

    window.AnswerNext(MessageAnswer::Ok);
    EXPECT_EQ(ResumeDataLoad(*journal), RunResult::Completed);
    EXPECT_TRUE(GlobalGroupExists("g2"));
    EXPECT_TRUE(GlobalGroupExists("g3"));
    EXPECT_TRUE(FindUser("u1"));
    // g2 was refused in the first run but put off, not rejected, so no rejects file may be left
    // for the groups.
    EXPECT_FALSE(std::filesystem::exists(RejectsFilePath(FileKind::Group)));
    ASSERT_TRUE(ReadRunJournal());
    EXPECT_TRUE(ReadRunJournal()->complete);
}

// One line that adds u1 to three global groups, after files that create them all.
class RefusedMemberTest : public FlakyTargetTest {
  protected:
    // Groups and user come first, so the GroupAdjustUsers calls to plan for are the three of the
    // one relationship line, in the order g1, g2, g3. It also sets relationships, which
    // LogAfterLoadingRelationships needs, and so has to be called before it.
    RunResult RunThreeMemberships() {
        const auto groups = data.WriteFile("groups.txt", "g1,\r\ng2,\r\ng3,\r\n");
        const auto users = data.WriteFile("users.txt", "u1,,,,,,\r\n");
        relationships = data.WriteFile("rel.txt", "u1, g1, g2, g3\r\n");
        return Run(groups, users, relationships, kActionAddIgnoreExisting);
    }

    // The log after the relationship file's "Loading" line.
    std::string LogAfterLoadingRelationships() const {
        const std::string log = MaskedLog(gsLogFile);
        const std::string loading = TimedLine("Loading " + relationships);
        const std::size_t start = log.find(loading);
        // The text for a missing Loading line keeps a load that stopped early from passing as one
        // that logged no errors.
        return start == std::string::npos ? "no relationship file"
                                          : log.substr(start + loading.size());
    }

    std::string relationships;
};

struct RefusedMemberRow {
    const char* name;
    int refusedCall;  // 0 for g1, 1 for g2, 2 for g3
};
// GoogleTest finds this by argument-dependent lookup, so it has to stay in the row's namespace;
// without it a failure would print the row as raw bytes.
void PrintTo(const RefusedMemberRow& row, std::ostream* out) { *out << row.name; }

class RefusedMemberRetryTest : public RefusedMemberTest,
                               public ::testing::WithParamInterface<RefusedMemberRow> {};

TEST_P(RefusedMemberRetryTest, OnlyTheRefusedMembershipIsMadeAgain) {
    // For Middle this gives after=1 and count=2: g1 is made, g2 is refused twice and made at the
    // third try, then g3 is made.
    const std::string refusedTwice =
        "GroupAdjustUsers:1450:after=" + std::to_string(GetParam().refusedCall) + ":count=2";
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", refusedTwice.c_str());
    EXPECT_EQ(RunThreeMemberships(), RunResult::Completed);
    EXPECT_THAT(GlobalGroupsOf("u1"), ::testing::IsSupersetOf({"g1", "g2", "g3"}));
    EXPECT_EQ(LogAfterLoadingRelationships(), "") << "nothing was re-applied or left behind";
    // Three files give three pauses of 1000, and two refusals give two of 2000. In the first two
    // rows this needs the refused call to be tried again before the next group's turn, or the
    // second refusal would fall on another group.
    EXPECT_THAT(pauses, ElementsAre(1000u, 1000u, 1000u, 2000u, 2000u));
}

const RefusedMemberRow kRefusedMemberRows[] = {{"First", 0}, {"Middle", 1}, {"Last", 2}};
INSTANTIATE_TEST_SUITE_P(Members, RefusedMemberRetryTest, ::testing::ValuesIn(kRefusedMemberRows),
                         RowName());

TEST_F(RefusedMemberTest, AMembershipRefusedFourTimesFailsAloneAndIsLoggedOnce) {
    // g2 takes all four refusals, one try and three more, and g3 is then made at its first try.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GroupAdjustUsers:1450:after=1:count=4");
    EXPECT_EQ(RunThreeMemberships(), RunResult::Rejected);
    EXPECT_THAT(GlobalGroupsOf("u1"), ::testing::IsSupersetOf({"g1", "g3"}));
    EXPECT_THAT(GlobalGroupsOf("u1"), Not(Contains("g2")));
    EXPECT_EQ(LogAfterLoadingRelationships(),
              IndentedLine("Failed to add user 'u1' to global group 'g2' : Error 1450") +
                  IndentedLine("The above error(s) occurred on line 1"));
    EXPECT_THAT(pauses, ElementsAre(1000u, 1000u, 1000u, 2000u, 2000u, 2000u));
}

TEST_F(RefusedMemberTest, CancelWhileARefusedCallWaitsStopsAfterTheLine) {
    // The plan has no count, so the refusals go on and g3 meets one as well.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GroupAdjustUsers:1450:after=1");
    // Events are processed once per line read (five lines), then in the retry pause.
    window.PressCancelAtEvents(6);
    window.Answer(MessageAnswer::Yes);
    // The cancel takes effect after the whole line: g3 is still tried, once, and refused without a
    // pause. The result is Abandoned and not Rejected, although the line failed.
    EXPECT_EQ(RunThreeMemberships(), RunResult::Abandoned);
    EXPECT_EQ(glAbandonLine, 1);
    EXPECT_THAT(pauses, ElementsAre(1000u, 1000u, 1000u, 2000u)) << "no retry after the cancel";
    EXPECT_EQ(LogAfterLoadingRelationships(),
              IndentedLine("Failed to add user 'u1' to global group 'g2' : Error 1450") +
                  IndentedLine("Failed to add user 'u1' to global group 'g3' : Error 1450") +
                  IndentedLine("The above error(s) occurred on line 1"));
}

// A database kept busy by another program answers 1450 with the provider's explanation.
TEST_F(FlakyTargetTest, ABusyDatabaseMidLineIsWaitedForAndTheLineCompletes) {
    // SetUserInfo is refused once, and the update has to get past that by trying again. The plan
    // is in place for both runs; the first creates jsmith so that the second has a user to update.
    const ScopedEnvironment plan(
        "FLAKY_HALVERN_PLAN",
        "SetUserInfo:1450:count=1:problem=account database /srv/sam.db: database is locked.");
    const auto users = data.WriteFile("users.txt", "jsmith, John Smith,,,,,\r\n");
    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Completed);
    data.WriteFile("users.txt", "jsmith, John Q. Smith,,,,,\r\n");
    EXPECT_EQ(Run("", users, "", kActionAddUpdateExisting), RunResult::Completed);
    EXPECT_EQ(FindUser("jsmith")->fullName, "John Q. Smith");
    EXPECT_THAT(MaskedLog(gsLogFile), Not(::testing::HasSubstr("locked")));
    // The library's explanation would come in a box with the Exclamation icon; as the retry
    // worked, none may appear.
    EXPECT_TRUE(std::none_of(
        window.messages().begin(), window.messages().end(),
        [](const MessageBoxRequest& box) { return box.icon == MessageIcon::Exclamation; }));
}

// Serves as the planned problem text and as the expected one. It contains a colon, the plan's own
// separator, so problem= has to come last in a plan.
constexpr const char* kReadOnlyProblem =
    "account database /srv/sam.db: attempt to write a readonly database. Make the file and its "
    "folder writable for this user.";

TEST_F(FlakyTargetTest, TheLibrarysExplanationFollowsTheFailureLineAndIsShownOncePerRun) {
    // after=1 spares the test user, and the two refusals are one for alice and one for bob. Status
    // 6009 must not be tried again: a second try for alice would use up bob's refusal, and bob
    // would be created.
    const std::string readOnly =
        std::string("CreateUser:6009:after=1:count=2:problem=") + kReadOnlyProblem;
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", readOnly.c_str());
    const auto users = data.WriteFile("users.txt", "alice,,,,,,\r\nbob,,,,,,\r\n");
    window.Answer(MessageAnswer::Ok);
    EXPECT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Rejected);
    const std::string failures =
        TimedLine("Failed to create user 'alice' in the target SAM database: Error 6009") +
        IndentedLine(kReadOnlyProblem) + IndentedLine("The above error(s) occurred on line 1") +
        TimedLine("Failed to create user 'bob' in the target SAM database: Error 6009") +
        IndentedLine(kReadOnlyProblem) + IndentedLine("The above error(s) occurred on line 2");
    EXPECT_TRUE(MaskedLog(gsLogFile).ends_with(failures)) << MaskedLog(gsLogFile);
    // Filters by text and icon because the window also records other boxes, such as the
    // confirmation.
    const auto boxes = std::count_if(
        window.messages().begin(), window.messages().end(), [](const MessageBoxRequest& box) {
            return box.text == kReadOnlyProblem && box.icon == MessageIcon::Exclamation;
        });
    EXPECT_EQ(boxes, 1);
}

TEST_F(DataLoadTest, AnUnusableDatabaseIsExplainedInTheLogAndInABox) {
    // A plain file in the place of a folder gives a database path that cannot be opened, whoever
    // runs the test.
    const std::string notAFolder = data.WriteFile("plain-file", "");
    const ScopedEnvironment unusable("ORVENDA_SAM_DB", (notAFolder + "/sam.db").c_str());
    window.Answer(MessageAnswer::Ok);  // the explanation
    window.Answer(MessageAnswer::Ok);  // the failed test
    EXPECT_EQ(RunDataLoad(data.WriteFile("g.txt", kGroups), "", "", kActionAddIgnoreExisting,
                          kPasswordNone, true),
              RunResult::Stopped);
    ASSERT_GE(window.messages().size(), 1u);
    const std::string explanation = window.messages().front().text;
    EXPECT_THAT(explanation, ::testing::HasSubstr(notAFolder + "/sam.db"));
    EXPECT_THAT(explanation, ::testing::HasSubstr("Set ORVENDA_SAM_DB"));
    EXPECT_THAT(MaskedLog(gsLogFile), ::testing::HasSubstr(IndentedLine(explanation)));
}

}  // namespace
}  // namespace orvenda
