/*
 * Runs whole loads against the test accounts and compares the rejects files they leave, byte for
 * byte, with the text expected. A rejects file is itself a valid data file: its header and line
 * numbers are comments to the load, and a directive line comes before the lines that need it.
 * Several tests therefore correct the text with Fixed, load it again and look at the groups and
 * memberships that result. The runs within a test share the accounts and the rejects files' paths,
 * so the order of the runs matters. A new run moves the earlier files aside unless gbAppendRejects
 * is set.
 */
#include "program/load/rejects_file.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <string>
#include <utility>
#include <vector>

#include "program/commands/ok_command.h"
#include "program/run/run_state.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/run_fixture.h"

namespace orvenda {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::EndsWith;
using testing::GlobalGroupExists;
using testing::GlobalGroupsOf;
using ::testing::IsSupersetOf;
using testing::LocalGroupExists;
using testing::LocalGroupMembers;
using testing::ReadFileBytes;
using testing::RunTest;

// Begins with "##", so a load passes over it and the rejects file can be loaded with its header in
// place. The path is the data file's as given to the run.
std::string Header(const std::string& dataFile) {
    return "## Lines of '" + dataFile +
           "' that were invalid or rejected, each after its line number there; the run log says "
           "why.\r\n";
}

// The operator's fix: each text replaced by another, each found exactly once.
std::string Fixed(std::string text, const std::vector<std::pair<std::string, std::string>>& fixes) {
    // Fixes apply in order, each to the text the ones before it left, so a replacement must not
    // bring in the text a later fix looks for.
    for (const auto& [from, to] : fixes) {
        const auto at = text.find(from);
        EXPECT_NE(at, std::string::npos) << from;
        // When nothing was found, at + 1 wraps to 0 and this search finds nothing either, so a
        // missing text is reported once, by the check above.
        EXPECT_EQ(text.find(from, at + 1), std::string::npos) << from;
        // EXPECT_NE does not stop the function, and replace would throw at npos, so a missing text
        // is passed over here.
        if (at != std::string::npos) text.replace(at, from.size(), to);
    }
    return text;
}

class RejectsFileTest : public RunTest {
  protected:
    // The flag is global and would carry over into later tests of the same process. The destructor
    // clears it even when an ASSERT ends the test early.
    ~RejectsFileTest() override { gbAppendRejects = false; }

    std::string RejectsOf(FileKind kind) const { return ReadFileBytes(RejectsFilePath(kind)); }
    bool RejectsExist(FileKind kind) const {
        return std::filesystem::exists(RejectsFilePath(kind));
    }
    // The content of each earlier rejects file of `kind` ("Users") kept beside the log.
    std::vector<std::string> KeptRejects(const std::string& kind) const {
        std::vector<std::string> kept;
        // regex_match takes the whole name, so a rejects file with no date and time in its name is
        // not counted as a kept one.
        const std::regex name("Orvenda\\.Rejects\\." + kind + "-\\d{4}-\\d\\d-\\d\\d-\\d{6}\\.txt");
        // The rejects files of all kinds lie in one folder, so the path of the user file finds it
        // for any `kind`. The order of the entries is unspecified, which would matter to a caller
        // expecting more than one.
        const auto folder = std::filesystem::path(RejectsFilePath(FileKind::User)).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            if (!std::regex_match(entry.path().filename().string(), name)) continue;
            EXPECT_EQ(entry.status().permissions(),
                      std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
            kept.push_back(ReadFileBytes(entry.path().string()));
        }
        return kept;
    }
};

TEST_F(RejectsFileTest, GroupLinesCarryTheirGroupTypeAndLoadAloneOnceFixed) {
    const auto groups = data.WriteFile("groups.txt",
                                       "Sales Staff, loads\r\n"
                                       ", nameless\r\n"
                                       "#LOCAL\r\n"
                                       "  Printers, a, b  \r\n"
                                       "Bad*Name, refused\r\n"
                                       "## a comment\r\n"
                                       "#GLOBAL\r\n"
                                       "Bad?Two, refused too\r\n");
    // The files are given in the order groups, users, relationships, and an empty path means that
    // the run has none of that kind.
    ASSERT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Rejected);

    const std::string rejects = RejectsOf(FileKind::Group);
    EXPECT_EQ(rejects, Header(groups) +
                           "## Line 2\r\n, nameless\r\n"
                           "#LOCAL\r\n## Line 4\r\nPrinters, a, b\r\n"
                           "## Line 5\r\nBad*Name, refused\r\n"
                           "#GLOBAL\r\n## Line 8\r\nBad?Two, refused too\r\n");
    // The mask drops the file type from st_mode and keeps the permission and special bits, so the
    // file must be readable and writable by its owner alone.
    struct stat status {};
    ASSERT_EQ(::stat(RejectsFilePath(FileKind::Group).c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    EXPECT_FALSE(RejectsExist(FileKind::User));
    EXPECT_FALSE(RejectsExist(FileKind::Relationship));

    const auto fixed = data.WriteFile("fixed.txt", Fixed(rejects, {{", nameless", "Nameless, x"},
                                                                   {", a, b", ", a"},
                                                                   {"Bad*Name", "BadName"},
                                                                   {"Bad?Two", "BadTwo"}}));
    EXPECT_EQ(Run(fixed, "", "", kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_TRUE(GlobalGroupExists("Nameless"));
    EXPECT_TRUE(LocalGroupExists("Printers"));
    EXPECT_TRUE(LocalGroupExists("BadName"));
    EXPECT_TRUE(GlobalGroupExists("BadTwo"));
}

// Each relationship mode and group type carried, and of a line applied in part only the names
// that failed, so that loading the fixed file makes no membership twice.
TEST_F(RejectsFileTest, RelationshipLinesKeepTheirModeAndOnlyTheFailedNames) {
    const auto groups =
        data.WriteFile("groups.txt", "Staff,\r\nManagers,\r\n#LOCAL\r\nPrinters,\r\nScanners,\r\n");
    const auto users =
        data.WriteFile("users.txt", "jsmith,,,,,,\r\nmbrown,,,,,,\r\nalee,,,,,,\r\n");
    const auto relationships = data.WriteFile("rel.txt",
                                              "jsmith, Staff, Missing1\r\n"
                                              "#GROUP_HAS_USERS\r\n"
                                              "#LOCAL\r\n"
                                              "Printers, jsmith, nobody, mbrown\r\n"
                                              "#GROUP_IN_GROUPS\r\n"
                                              "Staff, Nolocal\r\n"
                                              "#GROUP_HAS_GROUPS\r\n"
                                              "Scanners, Managers,Nogroup\r\n"
                                              "#USER_IN_GROUPS\r\n"
                                              "#GLOBAL\r\n"
                                              "jsmith,\r\n");
    ASSERT_EQ(Run(groups, users, relationships, kActionAddIgnoreExisting), RunResult::Rejected);

    const std::string rejects = RejectsOf(FileKind::Relationship);
    EXPECT_EQ(rejects, Header(relationships) +
                           "## Line 1\r\njsmith, Missing1\r\n"
                           "#GROUP_HAS_USERS\r\n#LOCAL\r\n## Line 4\r\nPrinters, nobody\r\n"
                           "#GROUP_IN_GROUPS\r\n## Line 6\r\nStaff, Nolocal\r\n"
                           "#GROUP_HAS_GROUPS\r\n## Line 8\r\nScanners,Nogroup\r\n"
                           "#USER_IN_GROUPS\r\n#GLOBAL\r\n## Line 11\r\njsmith,\r\n");
    EXPECT_FALSE(RejectsExist(FileKind::Group));
    EXPECT_FALSE(RejectsExist(FileKind::User));

    const auto fixed =
        data.WriteFile("fixed.txt", Fixed(rejects, {{"Missing1", "Managers"},
                                                    {"nobody", "alee"},
                                                    {"Nolocal", "Printers"},
                                                    {"Nogroup", "Staff"},
                                                    {"jsmith,\r\n", "mbrown, Staff\r\n"}}));
    EXPECT_EQ(Run("", "", fixed, kActionAddIgnoreExisting), RunResult::Completed);
    EXPECT_FALSE(RejectsExist(FileKind::Relationship));
    // These memberships come from both runs: jsmith joined Staff in the first and Managers in the
    // second. IsSupersetOf allows for other groups the account may have.
    EXPECT_THAT(GlobalGroupsOf("jsmith"), IsSupersetOf({"Staff", "Managers"}));
    EXPECT_THAT(GlobalGroupsOf("mbrown"), Contains("Staff"));
    EXPECT_THAT(LocalGroupMembers("Printers"), IsSupersetOf({"jsmith", "mbrown", "alee", "Staff"}));
    EXPECT_THAT(LocalGroupMembers("Scanners"), IsSupersetOf({"Managers", "Staff"}));
}

// A removal that fails in part is written the same way: only the names still to remove.
TEST_F(RejectsFileTest, AMembershipRemovalFailingInPartKeepsOnlyItsFailedNames) {
    const auto groups = data.WriteFile("groups.txt", "Staff,\r\n");
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\nmbrown,,,,,,\r\n");
    const auto relationships = data.WriteFile("rel.txt", "#GROUP_HAS_USERS\r\nStaff, jsmith\r\n");
    // Makes jsmith the one member of Staff, so that in the removal below one name succeeds between
    // two that fail.
    ASSERT_EQ(Run(groups, users, relationships, kActionAddIgnoreExisting), RunResult::Completed);

    const auto removal =
        data.WriteFile("removal.txt", "#GROUP_HAS_USERS\r\nStaff, mbrown, jsmith, nobody\r\n");
    // mbrown exists but is not in Staff, and nobody does not exist. Both count as failures and
    // keep their order, while jsmith is removed and left out.
    ASSERT_EQ(Run("", "", removal, kActionDelete), RunResult::Rejected);
    EXPECT_EQ(RejectsOf(FileKind::Relationship),
              Header(removal) + "#GROUP_HAS_USERS\r\n## Line 2\r\nStaff, mbrown, nobody\r\n");
}

TEST_F(RejectsFileTest, UserLinesAsReadAndTheCompletionTextNamesTheFiles) {
    const auto groups = data.WriteFile("groups.txt", "Bad*Group, refused\r\n");
    // A user line needs six commas. The second has five and is invalid, while the third is well
    // formed and is refused for its name. The blanks inside its quotes must survive.
    const auto users = data.WriteFile("users.txt",
                                      "jsmith,,,,,,\r\n"
                                      "mbrown,,,,,\r\n"
                                      "Bad*User, \" Full Name \",,,,,\r\n");
    const RunResult result = Run(groups, users, "", kActionAddIgnoreExisting);
    ASSERT_EQ(result, RunResult::Rejected);

    EXPECT_EQ(RejectsOf(FileKind::User), Header(users) +
                                             "## Line 2\r\nmbrown,,,,,\r\n"
                                             "## Line 3\r\nBad*User, \" Full Name \",,,,,\r\n");
    // The files are named groups first, then users, and relationships are not mentioned as the run
    // rejected none.
    EXPECT_EQ(CompletionText(result, OutcomeMessage(result)),
              OutcomeMessage(result) + "\r\n\r\nSee " + gsLogFile +
                  " for details.\r\nInvalid or rejected lines, to fix and load again: '" +
                  RejectsFilePath(FileKind::Group) + "', '" + RejectsFilePath(FileKind::User) +
                  "'");
}

TEST_F(RejectsFileTest, ARunStartsWithoutThePreviousRunsFilesAndWritesNoneWhenNothingFails) {
    const auto failing = data.WriteFile("failing.txt", "Bad*Group, refused\r\n");
    const auto users = data.WriteFile("bad-users.txt", "mbrown,,,,,\r\n");
    ASSERT_EQ(Run(failing, users, "", kActionAddIgnoreExisting), RunResult::Rejected);
    ASSERT_TRUE(RejectsExist(FileKind::Group));
    ASSERT_TRUE(RejectsExist(FileKind::User));

    // Read now, as the next run moves both files away from these paths.
    const std::string earlierGroups = RejectsOf(FileKind::Group);
    const std::string earlierUsers = RejectsOf(FileKind::User);

    const auto clean = data.WriteFile("clean.txt", "Good,\r\n");
    // This run is given no user file, yet the earlier users' rejects must go too, or they would
    // pass for its own.
    const RunResult result = Run(clean, "", "", kActionAddIgnoreExisting);
    ASSERT_EQ(result, RunResult::Completed);
    EXPECT_FALSE(RejectsExist(FileKind::Group));
    EXPECT_FALSE(RejectsExist(FileKind::User));
    EXPECT_EQ(CompletionText(result, OutcomeMessage(result)), OutcomeMessage(result));
    // Kept, as an operator may have begun fixing them.
    EXPECT_THAT(KeptRejects("Groups"), ElementsAre(earlierGroups));
    EXPECT_THAT(KeptRejects("Users"), ElementsAre(earlierUsers));
}

// The workflow as an operator follows it: the lines fixed in the rejects file itself, which is
// then loaded alone. It is read before anything moves it, and kept with its fixes under a name
// with its date and time; the line that fails again makes a new rejects file.
TEST_F(RejectsFileTest, FixedWhereItIsTheRejectsFileLoadsAloneAndIsKept) {
    const auto users =
        data.WriteFile("users.txt", "jsmith,,,,,,\r\nBad*One,,,,,,\r\nBad*Two,,,,,,\r\n");
    ASSERT_EQ(Run("", users, "", kActionAddIgnoreExisting), RunResult::Rejected);
    const std::string rejectsFile = RejectsFilePath(FileKind::User);
    const std::string fixed = Fixed(RejectsOf(FileKind::User), {{"Bad*One", "GoodOne"}});
    // The temporary stream closes at the end of this statement, so the fixes are on disk before
    // the run opens the file. Binary mode leaves the \r\n as it is.
    std::ofstream(rejectsFile, std::ios::binary | std::ios::trunc) << fixed;

    ASSERT_EQ(Run("", rejectsFile, "", kActionAddIgnoreExisting), RunResult::Rejected);
    EXPECT_TRUE(testing::FindUser("GoodOne"));
    EXPECT_THAT(KeptRejects("Users"), ElementsAre(fixed));
    EXPECT_THAT(RejectsOf(FileKind::User), EndsWith("\r\n## Line 5\r\nBad*Two,,,,,,\r\n"));
}

// A resumed run adds its lines to the file of the run it finishes. What that run left in force
// is not known, so the first line added states every directive again.
TEST_F(RejectsFileTest, AppendingKeepsTheEarlierLinesAndStatesTheDirectivesAgain) {
    const auto first = data.WriteFile("first.txt", "#LOCAL\r\nBad*One,\r\n");
    ASSERT_EQ(Run(first, "", "", kActionAddIgnoreExisting), RunResult::Rejected);

    gbAppendRejects = true;
    const auto second = data.WriteFile("second.txt", "Fine,\r\nBad*Two,\r\nBad*Three,\r\n");
    ASSERT_EQ(Run(second, "", "", kActionAddIgnoreExisting), RunResult::Rejected);
    // There is one header, that of the first run, though the later numbers count lines of
    // second.txt. Without #GLOBAL, Bad*Two would fall under the #LOCAL above it and be loaded as a
    // local group. Bad*Three follows in the same run and needs no directive.
    EXPECT_EQ(RejectsOf(FileKind::Group), Header(first) +
                                              "#LOCAL\r\n## Line 2\r\nBad*One,\r\n"
                                              "#GLOBAL\r\n## Line 2\r\nBad*Two,\r\n"
                                              "## Line 3\r\nBad*Three,\r\n");
}

TEST_F(RejectsFileTest, LinesAreWrittenAsTheLoadGoes) {
    const auto groups = data.WriteFile("groups.txt", "Bad*One,\r\nSecond,\r\nThird,\r\n");
    std::string seenDuringTheLoad;
    // The cancel question after the first line, which follows the question whether to start.
    window.PressCancelAtEvents(2);
    // The hook serves one message, so the outer one, run at the start question, sets the inner one
    // for the cancel question.
    window.WhileNextMessageShows([&] {
        window.WhileNextMessageShows(
            [&] { seenDuringTheLoad = ReadFileBytes(RejectsFilePath(FileKind::Group)); });
    });
    window.Answer(MessageAnswer::No);
    ASSERT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Rejected);
    // The first reject is on disk while two lines are still to be loaded, so rejects are not held
    // back until the end of the run.
    EXPECT_EQ(seenDuringTheLoad, Header(groups) + "## Line 1\r\nBad*One,\r\n");
}

}  // namespace
}  // namespace orvenda
