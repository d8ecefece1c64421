// An interrupted load finished with --resume: cancelled or killed half-way, then resumed to the
// same accounts as a load that was never interrupted; refused when there is nothing to resume
// or a data file has changed since.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <numeric>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/accounts/stored_password_hash.h"
#include "tests/batch/batch_fixture.h"
#include "tests/batch/database_write_lock.h"
#include "tests/batch/piped_program.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using ::testing::AllOf;
using ::testing::Contains;
using ::testing::ElementsAre;
using testing::FindUser;
using ::testing::HasSubstr;
using testing::PipedProgram;
using testing::ProgramResult;
using testing::ReadFileBytes;

std::string Numbered(const std::string& heading, int count, const std::string& format) {
    std::string lines = heading;
    for (int i = 1; i <= count; ++i) {
        lines += std::regex_replace(format, std::regex("N"), std::to_string(i)) + "\r\n";
    }
    return lines;
}

int Occurrences(const std::string& text, const std::string& part) {
    int count = 0;
    for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
    return count;
}

class ResumeTest : public testing::BatchProgramTest {
  protected:
    ProgramResult Resume(std::vector<std::string> more = {}) const {
        more.insert(more.begin(), {"--resume", "--yes"});
        return testing::RunProgram(copy.program(), more);
    }
    std::string Journal() const { return ReadFileBytes(copy.PathOf("Orvenda.Journal")); }

    // A load stopped by `signal` once `moment`, which waits for it, has come.
    void Interrupt(const std::vector<std::string>& arguments, int signal,
                   const std::function<void()>& moment) const {
        PipedProgram run(copy.program(), arguments);
        ASSERT_TRUE(run.WaitForError("Loading...\n")) << run.err();
        moment();
        run.Signal(signal);
        EXPECT_EQ(run.Finish(), signal == SIGKILL ? 128 + SIGKILL : 3) << run.err();
        ASSERT_THAT(Journal(), HasSubstr("state: interrupted\n"));
    }
    // The same, once it has run `after`.
    void Interrupt(const std::vector<std::string>& arguments, int signal,
                   std::chrono::milliseconds after) const {
        Interrupt(arguments, signal, [after] { std::this_thread::sleep_for(after); });
    }
};

// Cancelled in the group file after its #LOCAL: the groups of the resumed part are local too,
// and every account and membership is there, as after a load that was never interrupted.
TEST_F(ResumeTest, CancelledHalfWayResumesToWhatAnUninterruptedLoadMakes) {
    constexpr int kGroups = 250;
    constexpr int kUsers = 40;
    const std::string groups =
        data.WriteFile("groups.txt", Numbered("#LOCAL\r\n", kGroups, "grpN,"));
    const std::string users = data.WriteFile("users.txt", Numbered("", kUsers, "userN,,,,,,"));
    const std::string relationships = data.WriteFile(
        "rel.txt", Numbered("#LOCAL\r\n#GROUP_HAS_USERS\r\n", kUsers, "grpN, userN"));
    Interrupt({"--yes", "--groups", groups, "--users", users, "--relationships", relationships},
              SIGTERM, std::chrono::milliseconds(1500));
    const std::string firstPartLog = Log();
    std::smatch abandoned;
    ASSERT_TRUE(std::regex_search(firstPartLog, abandoned,
                                  std::regex("Data load abandoned after line (\\d+)")))
        << firstPartLog;
    const int stoppedAfter = std::stoi(abandoned[1].str());
    ASSERT_LT(stoppedAfter, kGroups) << "cancelled too late to test a resume";
    ASSERT_FALSE(testing::LocalGroupExists("grp" + std::to_string(kGroups)));

    const ProgramResult resumed = Resume();
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    EXPECT_EQ(resumed.out, "Data load completed successfully.\n");
    // The question counts the items left: the groups after the line it stopped at, then every
    // user and membership.
    EXPECT_THAT(resumed.err,
                HasSubstr("Orvenda is about to attempt at least " +
                          std::to_string(kGroups + 1 - stoppedAfter + 2 * kUsers) + " change(s)"));
    for (int i = 1; i <= kGroups; ++i) {
        const std::string group = "grp" + std::to_string(i);
        EXPECT_TRUE(testing::LocalGroupExists(group)) << group;
        EXPECT_FALSE(testing::GlobalGroupExists(group)) << group << ": the #LOCAL was lost";
        if (i > kUsers) continue;
        EXPECT_THAT(testing::LocalGroupMembers(group), ElementsAre("user" + std::to_string(i)));
    }
    // The summary counts the resumed part only.
    std::smatch groupRow;
    ASSERT_TRUE(std::regex_search(resumed.err, groupRow, std::regex("\nGroups +(\\d+) ")))
        << resumed.err;
    EXPECT_EQ(std::stoi(groupRow[1].str()), kGroups + 1 - stoppedAfter);  // after the #LOCAL line

    // One log: the first part, the resumed part's line, the second part.
    const std::string log = Log();
    EXPECT_EQ(Occurrences(log, "Orvenda Log"), 1) << log;
    const auto resuming = log.find("Resuming the interrupted data load after line " +
                                   std::to_string(stoppedAfter) + " of " + groups + "\r\n");
    EXPECT_GT(resuming, log.find(abandoned[0].str())) << log;
    EXPECT_TRUE(log.ends_with("Data load completed successfully.\r\n")) << log;
    EXPECT_THAT(Journal(), HasSubstr("state: complete\n"));
}

// Killed outright: only the journal of the last pause survives, so the lines after it are
// applied again; they find their users made and keep the first part's passwords.
TEST_F(ResumeTest, KilledHalfWayResumesWithEveryUserAndItsPasswordOnce) {
    constexpr int kUsers = 200;
    const std::string users = LongUserFile(kUsers);
    // Killed between the pauses at lines 100 and 200, whatever the machine's speed: a fixed
    // time let a fast machine finish the load first.
    Interrupt({"--yes", "--users", users, "--passwords", "random"}, SIGKILL, [&] {
        ASSERT_TRUE(WaitUntilFileHolds(copy.PathOf("UserPass.txt"), "user150 "));
    });
    const std::string firstPart = ReadFileBytes(copy.PathOf("UserPass.txt"));
    ASSERT_FALSE(UsersIn(firstPart).empty()) << "killed before any user was made";

    const ProgramResult resumed = Resume({"--no-pause"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const std::string passwords = ReadFileBytes(copy.PathOf("UserPass.txt"));
    EXPECT_TRUE(passwords.starts_with(firstPart)) << "the first part's passwords were replaced";
    std::vector<int> listed = UsersIn(passwords);
    std::sort(listed.begin(), listed.end());
    std::vector<int> every(kUsers);
    std::iota(every.begin(), every.end(), 1);
    EXPECT_EQ(listed, every) << passwords;
    for (int i = 1; i <= kUsers; ++i) EXPECT_TRUE(FindUser("user" + std::to_string(i))) << i;
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("UserPass-"))) << "kept aside";
    EXPECT_THAT(resumed.out, HasSubstr("Generated passwords have been recorded in"));
}

// Killed while an existing user's update waits for a database that another program holds
// busy: the resumed load lists no password for that user, who keeps its own, and lists the new
// user's once, with the password the account has.
TEST_F(ResumeTest, KilledWhileAnExistingUserWaitsForTheDatabaseListsOnlyTheUserItCreated) {
    const std::string existing = data.WriteFile("existing.txt", "olduser,,,,,,\r\n");
    ASSERT_EQ(testing::RunProgram(copy.program(),
                                  {"--yes", "--users", existing, "--passwords", "username"})
                  .status,
              0);
    const std::string users = data.WriteFile("users.txt", "olduser,,,,,,\r\nnewuser,,,,,,\r\n");
    {
        PipedProgram run(copy.program(), {"--yes", "--users", users, "--action", "add-update",
                                          "--passwords", "random"});
        ASSERT_TRUE(run.WaitForError("Loading...\n")) << run.err();
        // The load pauses a second before its first line: olduser's update waits for the lock.
        const testing::DatabaseWriteLock busy(database.path());
        std::this_thread::sleep_for(std::chrono::milliseconds(2500));
        run.Signal(SIGKILL);
        EXPECT_EQ(run.Finish(), 128 + SIGKILL) << run.err();
    }
    ASSERT_THAT(Journal(), HasSubstr("state: interrupted\n"));

    const ProgramResult resumed = Resume({"--no-pause"});
    ASSERT_EQ(resumed.status, 0) << resumed.err;
    const std::string passwords = ReadFileBytes(copy.PathOf("UserPass.txt"));
    std::smatch listed;
    ASSERT_TRUE(std::regex_match(passwords, listed,
                                 std::regex("User +Password\r\n-+ +-+\r\nnewuser +(\\S+)\r\n")))
        << passwords;
    EXPECT_TRUE(testing::PasswordMatches(database.path(), "newuser", listed[1].str()));
    EXPECT_TRUE(testing::PasswordMatches(database.path(), "olduser", "olduser"));
}

// Killed between two saves of the journal: the lines after the last save are applied again,
// and those rejected are rejected again; the rejects file still holds each of them once.
TEST_F(ResumeTest, KilledBetweenSavesKeepsEachRejectedLineOnceInTheRejectsFile) {
    constexpr int kUsers = 1000;
    std::string lines;
    for (int i = 1; i <= kUsers; ++i) {
        lines += (i % 10 == 0 ? "bad*" : "user") + std::to_string(i) + ",,,,,,\r\n";
    }
    const std::string users = data.WriteFile("users.txt", lines);
    const std::string rejectsFile = copy.PathOf("Orvenda.Rejects.Users.txt");
    {
        PipedProgram run(copy.program(), {"--yes", "--users", users});
        // Half-way from the save at line 100 to the next one.
        ASSERT_TRUE(WaitUntilFileHolds(rejectsFile, "\r\nbad*150,")) << run.err();
        run.Signal(SIGKILL);
        EXPECT_EQ(run.Finish(), 128 + SIGKILL) << run.err();
    }
    ASSERT_THAT(Journal(), HasSubstr("state: interrupted\n"));
    // Someone opened the file up meanwhile; the resumed load's lines are the operator's alone.
    std::filesystem::permissions(
        rejectsFile, std::filesystem::perms::others_read | std::filesystem::perms::group_read,
        std::filesystem::perm_options::add);

    const ProgramResult resumed = Resume({"--no-pause"});
    ASSERT_EQ(resumed.status, 2) << resumed.err;
    EXPECT_EQ(std::filesystem::status(rejectsFile).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
    const std::string rejects = ReadFileBytes(rejectsFile);
    for (int i = 10; i <= kUsers; i += 10) {
        EXPECT_EQ(Occurrences(rejects, "\r\nbad*" + std::to_string(i) + ",,,,,,\r\n"), 1) << i;
    }
    EXPECT_EQ(Occurrences(rejects, "\r\nbad*"), kUsers / 10) << rejects;
}

// A journal damaged in any way (a line lost, a value out of range, cut short) is refused, and
// nothing is loaded: resuming with a default in place of a lost setting, or past a lost file,
// would make a different load than the one interrupted.
TEST_F(ResumeTest, ADamagedJournalIsRefusedAndNothingIsLoaded) {
    const std::string users = LongUserFile(250);
    Interrupt({"--yes", "--users", users, "--passwords", "random"}, SIGTERM,
              std::chrono::milliseconds(0));
    const std::string journal = Journal();
    const auto withoutLine = [&journal](const std::string& start) {
        return std::regex_replace(journal, std::regex("(^|\n)" + start + "[^\n]*\n"), "$1");
    };
    const struct {
        const char* damage;
        std::string text;
    } damaged[] = {
        {"last line lost", journal.substr(0, journal.rfind('\n', journal.size() - 2) + 1)},
        {"action lost", withoutLine("action: ")},
        {"passwords lost", withoutLine("passwords: ")},
        {"must change lost", withoutLine("must change: ")},
        {"lines loaded past the end",
         std::regex_replace(journal, std::regex("(user file: \\d+ [0-9a-f]+ )\\d+"), "${1}99999")},
        {"cut short", journal.substr(0, journal.size() / 2)},
    };
    const std::string journalPath = copy.PathOf("Orvenda.Journal");
    for (const auto& [damage, text] : damaged) {
        ASSERT_NE(text, journal) << damage;
        data.WriteFile("damaged", text);
        std::filesystem::copy_file(data.PathOf("damaged"), journalPath,
                                   std::filesystem::copy_options::overwrite_existing);
        const ProgramResult refused = Resume();
        EXPECT_EQ(refused.status, 1) << damage;
        EXPECT_THAT(refused.err, HasSubstr("The run journal '" + journalPath + "' cannot be read"))
            << damage;
        EXPECT_FALSE(FindUser("user250")) << damage;
    }
}

// Between a kill and its resume the operator checks the files, declines a run and mistypes a
// file name: none of these takes the interrupted load's rejects file away, and the resumed
// load ends with the outcome of the whole load, whose first part rejected lines.
TEST_F(ResumeTest, AnInterruptedLoadKeepsItsRejectsAndItsOutcomeUntilResumed) {
    std::string lines = "bad*1,,,,,,\r\n";
    for (int i = 2; i <= 300; ++i) lines += "user" + std::to_string(i) + ",,,,,,\r\n";
    const std::string users = data.WriteFile("users.txt", lines);
    const std::string rejectsFile = copy.PathOf("Orvenda.Rejects.Users.txt");
    {
        PipedProgram run(copy.program(), {"--yes", "--users", users});
        ASSERT_TRUE(run.WaitForError("Loading...\n")) << run.err();
        ASSERT_TRUE(WaitUntilFileHolds(rejectsFile, "\r\nbad*1,")) << run.err();
        run.Signal(SIGTERM);
        EXPECT_EQ(run.Finish(), 3) << run.err();
    }
    const std::string rejects = ReadFileBytes(rejectsFile);
    ASSERT_THAT(rejects, HasSubstr("\r\nbad*1,,,,,,\r\n"));

    const struct {
        std::vector<std::string> arguments;
        int status;
    } meanwhile[] = {
        {{"--check", "--users", users}, 0},
        {{"--users", users}, 1},  // declined: no --yes and no terminal to answer on
        {{"--yes", "--users", data.PathOf("usres.txt")}, 1},
    };
    for (const auto& [arguments, status] : meanwhile) {
        EXPECT_EQ(testing::RunProgram(copy.program(), arguments).status, status) << arguments[0];
        ASSERT_TRUE(std::filesystem::exists(rejectsFile)) << arguments[0];
        EXPECT_EQ(ReadFileBytes(rejectsFile), rejects) << arguments[0];
    }
    // The first part's log is kept aside, its reasons with it.
    std::vector<std::string> keptLogs;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::path(copy.program()).parent_path())) {
        const std::string name = entry.path().filename().string();
        if (name.starts_with("Orvenda-") && name.ends_with(".Log")) {
            keptLogs.push_back(ReadFileBytes(entry.path().string()));
        }
    }
    EXPECT_THAT(keptLogs, Contains(AllOf(HasSubstr("bad*1"), HasSubstr("Data load abandoned"))));
    const ProgramResult resumed = Resume({"--no-pause"});
    EXPECT_EQ(resumed.status, 2) << resumed.err;
    EXPECT_THAT(resumed.out,
                HasSubstr("Data load complete. One or more items were invalid or rejected."));
    EXPECT_EQ(ReadFileBytes(rejectsFile), rejects);
    EXPECT_TRUE(FindUser("user300"));
}

TEST_F(ResumeTest, RefusedWhenThereIsNothingToResume) {
    const ProgramResult none = Resume();
    EXPECT_EQ(none.status, 1);
    EXPECT_EQ(none.err, "orvenda: there is no interrupted load to resume: no run journal '" +
                            copy.PathOf("Orvenda.Journal") +
                            "'. Load the files as a new run, without --resume.\n");
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("Orvenda.Log")));

    const std::string users = data.WriteFile("users.txt", "jdoe,,,,,,\r\n");
    ASSERT_EQ(testing::RunProgram(copy.program(), {"--yes", "--users", users}).status, 0);
    const std::string log = Log();
    const ProgramResult done = Resume();
    EXPECT_EQ(done.status, 1);
    EXPECT_THAT(done.err, HasSubstr("went through to its end; there is nothing to resume"));
    EXPECT_EQ(Log(), log);
}

// This computer's own account database is held nowhere else, and a controller that does not
// answer cannot take the load: each refusal says what to do, and leaves the load to resume.
TEST_F(ResumeTest, ElsewhereIsRefusedForThisComputersOwnDatabaseAndForATargetThatDoesNotAnswer) {
    const std::string users = LongUserFile(250);
    Interrupt({"--yes", "--users", users}, SIGTERM, std::chrono::milliseconds(0));
    const std::string journal = Journal();
    const std::string log = Log();
    std::string domain = computer;
    for (char& c : domain) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    const std::string ownDatabase =
        "orvenda: The interrupted load went to one computer's own account database, which no "
        "other computer holds: resume it without --machine or --domain.\n";
    const struct {
        std::vector<std::string> elsewhere;
        std::string refusal;
    } rows[] = {
        {{"--machine", computer, "--no-pdc"}, ownDatabase},
        {{"--domain", domain}, ownDatabase},
        {{"--machine", "no-such-host"},
         "orvenda: \\\\no-such-host does not answer: start it, or resume on another domain "
         "controller of the interrupted load's domain (--machine NAME or --domain NAME).\n"},
        {{"--domain", "NO-SUCH-DOMAIN"},
         "orvenda: No domain controller of NO-SUCH-DOMAIN answers: start one, check the "
         "domain's name, or resume on a domain controller of the interrupted load's domain "
         "(--machine NAME).\n"},
    };
    for (const auto& [elsewhere, refusal] : rows) {
        const ProgramResult refused = Resume(elsewhere);
        EXPECT_EQ(refused.status, 1) << elsewhere[1];
        EXPECT_EQ(refused.err, refusal);
        EXPECT_EQ(Journal(), journal) << elsewhere[1];
        EXPECT_EQ(Log(), log) << elsewhere[1];
        EXPECT_FALSE(FindUser("user250")) << elsewhere[1];
    }
    EXPECT_EQ(Resume({"--no-pause"}).status, 0);
    EXPECT_TRUE(FindUser("user250"));
}

struct ChangeRow {
    const char* name;
    std::string (*change)(std::string);  // the user file's new content
    const char* what;                    // how the refusal says it changed
};

const ChangeRow kChanges[] = {
    {"LineAdded", [](std::string text) { return text + "late,,,,,,\r\n"; },
     "(it held 3642 bytes, now 3654)"},
    {"EditedAtTheSameSize",
     [](std::string text) { return text.replace(text.find("user150"), 7, "resu150"); },
     "(its content differs, at the same size)"},
};

class ResumeChangedFileTest : public ResumeTest, public ::testing::WithParamInterface<ChangeRow> {};

TEST_P(ResumeChangedFileTest, IsRefusedAndChangesNothing) {
    const std::string users = LongUserFile(250);
    Interrupt({"--yes", "--users", users}, SIGTERM, std::chrono::milliseconds(0));
    const std::string journal = Journal();
    data.WriteFile("long-users.txt", GetParam().change(ReadFileBytes(users)));

    const ProgramResult refused = Resume();
    EXPECT_EQ(refused.status, 1);
    EXPECT_THAT(refused.out,
                HasSubstr("The user file '" + users + "' has changed since the interrupted load " +
                          GetParam().what));
    EXPECT_THAT(refused.out, HasSubstr("Put the file back as it was and resume again, or load the "
                                       "files as a new run without --resume."));
    EXPECT_FALSE(FindUser("user250"));
    EXPECT_EQ(Journal(), journal) << "still there to resume once the file is back";
}

INSTANTIATE_TEST_SUITE_P(Resume, ResumeChangedFileTest, ::testing::ValuesIn(kChanges),
                         testing::RowName());

}  // namespace
}  // namespace orvenda
