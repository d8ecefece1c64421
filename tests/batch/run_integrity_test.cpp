// A run as an unlucky operator meets it: a second run in the same folder, a run killed half-way
// and started again, signals, an output that cannot be written, a read-only or full folder.

#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <optional>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/batch_fixture.h"
#include "tests/batch/database_write_lock.h"
#include "tests/batch/piped_program.h"
#include "tests/batch/terminal_program.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"

namespace orvenda {
namespace {

using testing::FindUser;
using ::testing::HasSubstr;
using testing::PipedProgram;
using testing::ProgramResult;
using testing::ReadFileBytes;
using testing::StandardOutput;
using testing::TerminalProgram;
using testing::TimedLine;

// Runs the batch program as a separate process under bad conditions, then judges it by its exit
// status, its output, the files it leaves and the accounts in the database. A typical test waits
// for a text or file that proves the run has reached a certain point, interferes with it, and
// calls Finish before reading any result. The fixtures further down build on this one, adding
// parameter rows or a private mount namespace. The statuses expected are 3 for a cancelled run, 1
// for one refused or stopped by a failed write, 74 for an outcome that could not be written, and
// 128 plus the signal number for a killed one.
class RunIntegrityTest : public testing::BatchProgramTest {
  protected:
    ProgramResult Run(const std::vector<std::string>& arguments,
                      StandardOutput output = StandardOutput::Captured) const {
        return testing::RunProgram(copy.program(), arguments, output);
    }
    std::string ProgramFile(const std::string& name) const {
        return ReadFileBytes(copy.PathOf(name));
    }
    // The files beside the program whose names start with `prefix`.
    std::vector<std::string> FilesStartingWith(const std::string& prefix) const {
        std::vector<std::string> names;
        const auto folder = std::filesystem::path(copy.program()).parent_path();
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string name = entry.path().filename().string();
            // The prefix "UserPass" finds both the current password file and those kept aside,
            // while "UserPass-" finds only the latter. Directory order is unspecified, so a caller
            // expecting several names must not rely on their order.
            if (name.starts_with(prefix)) names.push_back(name);
        }
        return names;
    }
    // Every user of LongUserFile(count) in the database has its password in `passwords`.
    static void ExpectEveryCreatedUserHasItsPassword(int count, const std::string& passwords) {
        // The check goes one way only: a password listed for a user who has no account passes.
        const std::vector<int> listed = UsersIn(passwords);
        for (int i = 1; i <= count; ++i) {
            // A load stopped half-way leaves later users uncreated, so a missing account is no
            // failure. If no user exists at all the check passes without comparing anything, so a
            // caller that needs proof of created users must assert that separately.
            if (!FindUser("user" + std::to_string(i))) continue;
            EXPECT_NE(std::find(listed.begin(), listed.end(), i), listed.end())
                << "user" << i << " exists without its password";
        }
    }
};

const std::regex kAbandoned(
    "(Data load abandoned after line \\d+)\n\nSee \\S+/Orvenda\\.Log for details\\.\n");

TEST_F(RunIntegrityTest, ASecondRunInTheFolderIsRefusedAndNamesTheFirst) {
    const std::string users = LongUserFile(300);
    PipedProgram first(copy.program(), {"--yes", "--users", users, "--passwords", "random"});
    // The first run must already be loading, and so holding the folder, before the others start;
    // otherwise one of them could get the folder first.
    ASSERT_TRUE(first.WaitForError("Loading...\n")) << first.err();

    const std::regex busy(
        "SAM Orvenda: Another Orvenda run \\(process \\d+, orvenda\\) is using "
        "the folder '[^']+'\\. Wait for it to end, then start this one "
        "again\\.\n");
    // A check, a load and a self-test: each would use the folder in its own way, and each must be
    // turned away.
    const std::vector<std::vector<std::string>> others = {
        {"--check", "--users", users},
        {"--yes", "--users", users, "--passwords", "random"},
        {"--test"},
    };
    for (const auto& arguments : others) {
        const ProgramResult second = Run(arguments);
        EXPECT_EQ(second.status, 1) << arguments[0];
        EXPECT_TRUE(std::regex_search(second.err, busy)) << second.err;
    }

    first.Signal(SIGTERM);
    // Status 3 also shows that the first load was still under way while the others were refused; a
    // load that had finished would not end as cancelled.
    EXPECT_EQ(first.Finish(), 3) << first.err();
    const std::string log = Log();
    const std::regex action("Action: ");
    // The distance between the two iterators is the number of matches. A single "Action: " in the
    // log means that only one run wrote its heading there.
    EXPECT_EQ(
        std::distance(std::sregex_iterator(log.begin(), log.end(), action), std::sregex_iterator()),
        1)
        << "another run wrote to the first run's log:\n"
        << log;
    // A second load that went ahead would have kept the first password file aside under a name
    // starting with "UserPass-", so a single name shows that none did.
    EXPECT_THAT(FilesStartingWith("UserPass"), ::testing::ElementsAre("UserPass.txt"));
    ExpectEveryCreatedUserHasItsPassword(300, ProgramFile("UserPass.txt"));
}

TEST_F(RunIntegrityTest, ARunAfterOneKilledHalfWayKeepsTheFirstRunsPasswords) {
    PipedProgram killed(copy.program(),
                        {"--yes", "--users", LongUserFile(400), "--passwords", "random"});
    ASSERT_TRUE(killed.WaitForError("Loading...\n")) << killed.err();
    // Gives the load time to create some users. The assertion on the password file below catches a
    // machine too slow for that.
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    killed.Signal(SIGKILL);
    EXPECT_EQ(killed.Finish(), 128 + SIGKILL);
    // Read after Finish, when the killed process can write no more, so this is exactly what the
    // next run finds.
    const std::string firstPasswords = ProgramFile("UserPass.txt");
    ASSERT_FALSE(UsersIn(firstPasswords).empty()) << "no user was created before the kill";

    // The kernel released the killed run's lock: the next run starts. It first settles a
    // password the kill left pending, into the killed run's file, before keeping that aside.
    const auto users = data.WriteFile("users.txt", "jdoe,,,,,,\r\n");
    const ProgramResult again = Run({"--yes", "--users", users, "--passwords", "random"});
    ASSERT_EQ(again.status, 0) << again.err;
    EXPECT_THAT(ProgramFile("UserPass.txt"), HasSubstr("jdoe "));
    const std::vector<std::string> kept = FilesStartingWith("UserPass-");
    ASSERT_EQ(kept.size(), 1u);
    const std::string keptPasswords = ProgramFile(kept[0]);
    // The kept file may only have grown at its end: what the killed run wrote must still be there,
    // byte for byte.
    EXPECT_TRUE(keptPasswords.starts_with(firstPasswords)) << keptPasswords;
    // At most one password can be pending at a time. If the killed run listed 37 users, the kept
    // file may list 37 or 38.
    EXPECT_LE(UsersIn(keptPasswords).size(), UsersIn(firstPasswords).size() + 1)
        << "more than the one pending password was added";
    // Checked against the kept file, since the new password file belongs to the second run and its
    // user jdoe.
    ExpectEveryCreatedUserHasItsPassword(400, keptPasswords);
}

// The name serves twice: it names the test case, and it is the text the program must print in
// brackets after its automatic answer.
struct TerminationRow {
    const char* name;
    int signal;
};

class TerminationTest : public RunIntegrityTest,
                        public ::testing::WithParamInterface<TerminationRow> {};

TEST_P(TerminationTest, StopsAfterTheCurrentLineAsCancelYes) {
    PipedProgram run(copy.program(), {"--yes", "--users", LongUserFile(400)});
    ASSERT_TRUE(run.WaitForError("Loading...\n")) << run.err();
    run.Signal(GetParam().signal);
    EXPECT_EQ(run.Finish(), 3) << run.err();
    // The signal takes the same path as an operator's cancel: the question is printed and answered
    // with Yes, followed by the signal's name.
    EXPECT_THAT(run.err(), HasSubstr("Are you sure you want to cancel ?\nYes or No [Yes]: Yes (" +
                                     std::string(GetParam().name) + ")\n"));
    std::smatch abandoned;
    // Matching the whole output shows that nothing else, such as a success message, was printed
    // beside the abandonment.
    ASSERT_TRUE(std::regex_match(run.out(), abandoned, kAbandoned)) << run.out();
    EXPECT_TRUE(Log().ends_with(TimedLine(abandoned[1].str()))) << Log();
    EXPECT_FALSE(FindUser("user400")) << "the rest of the file was loaded";
}

// At the question whether to start the load they answer Cancel, and the run still ends as a
// cancelled one.
TEST_P(TerminationTest, AtTheQuestionWhetherToStartEndsTheRunAsCancelled) {
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // A terminal is needed here: without one and without --yes the run counts as declined and
    // never waits at the question.
    TerminalProgram run(copy.program(), {"--users", users});
    ASSERT_TRUE(run.WaitFor("OK or Cancel [OK]: ")) << run.output();
    run.Signal(GetParam().signal);
    EXPECT_EQ(run.Finish(), 3) << run.output();
    // The line ends are \r\n here because the output passes through a terminal, unlike the plain
    // \n of the piped runs.
    EXPECT_THAT(run.output(), HasSubstr("Cancel (" + std::string(GetParam().name) +
                                        ")\r\nPre-processing complete. Data load cancelled."));
    EXPECT_FALSE(FindUser("jsmith"));
}

INSTANTIATE_TEST_SUITE_P(RunIntegrity, TerminationTest,
                         ::testing::Values(TerminationRow{"SIGTERM", SIGTERM},
                                           TerminationRow{"SIGHUP", SIGHUP}),
                         testing::RowName());

TEST_F(RunIntegrityTest, ATestSignalledWhileItWaitsStillEndsCleanly) {
    ASSERT_EQ(Run({"--test"}).status, 0);  // creates the database
    const std::time_t start = std::time(nullptr);
    // Declared outside the block so that the process outlives the lock. Finish must come after the
    // lock is released, because the test program is waiting for that very lock.
    std::optional<PipedProgram> test;
    {
        const testing::DatabaseWriteLock busy(database.path());
        test.emplace(copy.program(), std::vector<std::string>{"--test"});
        // Lets the program reach the database and start waiting there before the signal is sent.
        std::this_thread::sleep_for(std::chrono::seconds(1));
        test->Signal(SIGTERM);
        // Keeps the lock a little longer, so that the signal arrives while the program still waits
        // and not after its add has gone through.
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    const int status = test->Finish();
    EXPECT_NE(status, 128 + SIGTERM) << "the signal ended the test half-way";
    EXPECT_EQ(status, 0) << test->err();
    // The test user's name holds the local time at which it was made, and the exact second is not
    // known here, so each second since the start is tried. A test lasting from 09:05:58 to
    // 09:06:00 checks Test090558, Test090559 and Test090600.
    for (std::time_t t = start; t <= std::time(nullptr); ++t) {
        std::tm local{};
        localtime_r(&t, &local);
        char name[16];
        std::strftime(name, sizeof name, "Test%H%M%S", &local);
        EXPECT_FALSE(FindUser(name)) << name << " was left behind";
    }
}

// A test killed while its add waits has recorded its test user first; the next test finds no
// such account, forgets the record and passes.
TEST_F(RunIntegrityTest, ATestKilledBeforeItsAddLeavesARecordTheNextTestClears) {
    ASSERT_EQ(Run({"--test"}).status, 0);  // creates the database
    const std::string record = copy.PathOf("Orvenda.TestUser");
    {
        const testing::DatabaseWriteLock busy(database.path());
        PipedProgram killed(copy.program(), {"--test"});
        // Polls for at most 100 times 50 ms, about five seconds, and goes on as soon as the record
        // appears.
        for (int wait = 0; wait < 100 && !std::filesystem::exists(record); ++wait) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        ASSERT_TRUE(std::filesystem::exists(record)) << "nothing recorded before the add";
        killed.Signal(SIGKILL);
        // The process is gone before the block ends and frees the lock, so its add cannot have
        // reached the database.
        EXPECT_EQ(killed.Finish(), 128 + SIGKILL);
    }
    const ProgramResult next = Run({"--test"});
    EXPECT_EQ(next.status, 0) << next.err;
    EXPECT_THAT(next.err, HasSubstr("Successfully added and removed a test user."));
    EXPECT_FALSE(std::filesystem::exists(record));
}

// Each row pairs a kind of broken standard output with the complaint expected on standard error,
// and says whether the fault is noticed before the load or only when the outcome is written.
struct OutputRow {
    const char* name;
    StandardOutput output;
    const char* complaint;
    bool runs;  // whether the load goes ahead
};

class StandardOutputTest : public RunIntegrityTest,
                           public ::testing::WithParamInterface<OutputRow> {};

TEST_P(StandardOutputTest, AnOutcomeThatCannotBeWrittenEndsWithItsOwnStatus) {
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    const ProgramResult run = Run({"--yes", "--users", users}, GetParam().output);
    // The status is 74 even where the load itself succeeded, so a caller reading only the status
    // learns that the outcome was not delivered.
    EXPECT_EQ(run.status, 74);
    EXPECT_THAT(run.err, HasSubstr(GetParam().complaint));
    EXPECT_EQ(FindUser("jsmith").has_value(), GetParam().runs);
    if (GetParam().runs) {
        EXPECT_TRUE(Log().ends_with(TimedLine("Data load completed successfully."))) << Log();
    } else {
        // A closed output is noticed before any work, so there is not even a log.
        EXPECT_FALSE(std::filesystem::exists(copy.PathOf("Orvenda.Log")));
    }
}

INSTANTIATE_TEST_SUITE_P(
    RunIntegrity, StandardOutputTest,
    ::testing::Values(
        OutputRow{"Closed", StandardOutput::Closed,
                  "orvenda: standard output is closed; nothing was done\n", false},
        OutputRow{"DevFull", StandardOutput::Full,
                  "orvenda: cannot write to standard output: No space left on device; the run "
                  "log holds the outcome\n",
                  true},
        OutputRow{"ReaderGone", StandardOutput::BrokenPipe,
                  "orvenda: cannot write to standard output: Broken pipe; the run log holds the "
                  "outcome\n",
                  true}),
    testing::RowName());

// The commands that write no run log point to none when their outcome cannot be written.
struct LoglessRow {
    const char* name;
    std::vector<std::string> arguments;  // "USERS" stands for a user file
};

class LoglessOutputTest : public RunIntegrityTest,
                          public ::testing::WithParamInterface<LoglessRow> {};

TEST_P(LoglessOutputTest, AnOutcomeThatCannotBeWrittenPointsToNoLog) {
    std::vector<std::string> arguments = GetParam().arguments;
    // Puts the real path in place of the placeholder. The file is written for every row, though
    // only the preview uses it.
    std::replace(arguments.begin(), arguments.end(), std::string("USERS"),
                 data.WriteFile("users.txt", "jsmith,,,,,,\r\n"));
    const ProgramResult run = Run(arguments, StandardOutput::Full);
    EXPECT_EQ(run.status, 74);
    // The complaint must end right after the system's error text; the pointer to the run log that
    // a load adds there would make this fail.
    EXPECT_TRUE(
        run.err.ends_with("orvenda: cannot write to standard output: No space left on device\n"))
        << run.err;
    EXPECT_FALSE(std::filesystem::exists(copy.PathOf("Orvenda.Log")));
}

INSTANTIATE_TEST_SUITE_P(RunIntegrity, LoglessOutputTest,
                         ::testing::Values(LoglessRow{"Preview", {"--preview", "--users", "USERS"}},
                                           LoglessRow{"Help", {"--help"}},
                                           LoglessRow{"Version", {"--version"}}),
                         testing::RowName());

// A check stopped by a signal ends as a load stopped there does, cancelled, its log saying why.
TEST_F(RunIntegrityTest, ACheckStoppedByASignalLogsItsCancellation) {
    std::string lines;
    // Two million short lines keep the check busy long enough for the signal to reach it half-way.
    for (int i = 0; i < 2'000'000; ++i) lines += "u,\r\n";
    const std::string users = data.WriteFile("users.txt", lines);
    PipedProgram check(copy.program(), {"--check", "--users", users});
    // The text in the log shows that pre-processing has begun, so the signal stops the check
    // itself and not the program's start.
    ASSERT_TRUE(WaitUntilFileHolds(copy.PathOf("Orvenda.Log"), "Pre-processing ")) << check.err();
    check.Signal(SIGTERM);
    EXPECT_EQ(check.Finish(), 3) << check.err();
    EXPECT_THAT(check.out(), HasSubstr("Pre-processing cancelled. Data load cancelled."));
    EXPECT_TRUE(Log().ends_with(TimedLine("Pre-processing cancelled. Data load cancelled.")))
        << Log();
}

// The program run in a mount namespace of its own, where `script` (a shell script that gets
// `arguments` as $1 ...) can change the folders it sees without privileges.
class FolderFaultTest : public RunIntegrityTest {
  protected:
    void SetUp() override {
        // Tries the same unshare options on a command that does nothing: -r maps the user to root
        // inside a new user namespace and -m gives it mounts of its own. Where the system forbids
        // this, the tests are skipped instead of failing.
        if (testing::RunProgram("/usr/bin/unshare", {"-rm", "true"}).status != 0) {
            GTEST_SKIP() << "this system lets no process make a mount namespace";
        }
    }
    ProgramResult RunMounted(const std::string& script, std::vector<std::string> arguments) const {
        // The last "sh" becomes $0 of the script, so the caller's arguments start at $1. With -e
        // the script ends at the first command that fails, so a failed mount cannot go unnoticed.
        arguments.insert(arguments.begin(), {"-rm", "sh", "-ec", script, "sh"});
        return testing::RunProgram("/usr/bin/unshare", arguments);
    }
};

// As when the program is installed system-wide: the run's files go to the operator's state
// folder, which the run makes private to the operator.
TEST_F(FolderFaultTest, AReadOnlyProgramFolderSendsTheRunsFilesToTheStateFolder) {
    const std::string folder = std::filesystem::path(copy.program()).parent_path().string();
    const std::string state = home.path() + "/state/orvenda";
    const auto users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    // The folder is bound onto itself so that only this mount turns read-only. The shift drops the
    // folder from the arguments, and exec replaces the shell with the program, whose status is
    // then the one returned.
    const ProgramResult run = RunMounted(
        "mount --bind \"$1\" \"$1\"; mount -o remount,bind,ro \"$1\"; shift; exec \"$@\"",
        {folder, copy.program(), "--yes", "--users", users, "--passwords", "random"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out,
              "Data load completed successfully. Generated passwords have been recorded "
              "in '" +
                  state + "/UserPass.txt'\n");
    EXPECT_TRUE(FindUser("jsmith"));
    EXPECT_THAT(ReadFileBytes(state + "/UserPass.txt"), HasSubstr("jsmith "));
    EXPECT_THAT(testing::MaskedLog(state + "/Orvenda.Log"),
                HasSubstr(TimedLine("Data load completed successfully.")));
    // Access for the owner alone, since the folder holds generated passwords.
    EXPECT_EQ(std::filesystem::status(state).permissions(), std::filesystem::perms::owner_all);
    EXPECT_TRUE(FilesStartingWith("Orvenda.").empty());
    EXPECT_TRUE(FilesStartingWith("UserPass").empty());
}

TEST_F(FolderFaultTest, AFullDiskStopsTheRunAndNoAccountLacksItsPassword) {
    // The program and its library are mounted into a small file system of their own, which
    // the log, the password file and the run journal then fill: a page each, and the
    // journal's next save, or the password file's next page, finds no room.
    const std::string full = data.PathOf("full");
    // The small file system disappears with its namespace when the script ends, so the files to
    // examine are copied here first.
    const std::string saved = data.PathOf("saved");
    std::filesystem::create_directory(full);
    std::filesystem::create_directory(saved);
    // The program and library are mounted over empty files, so their contents take no room in the
    // 16 KB. The program's status is caught with ||, as -e would otherwise end the script before
    // the copying, and is passed on at the end. The pending password record is copied only if the
    // run left one.
    const std::string script = R"(full=$1 saved=$2 built=$3; shift 3
mount -t tmpfs -o size=16k tmpfs "$full"
for file in orvenda libhalvern.so; do
    : > "$full/$file"; mount --bind "$built/$file" "$full/$file"
done
status=0; "$full/orvenda" "$@" || status=$?
cp "$full/Orvenda.Log" "$full/UserPass.txt" "$saved/"
if [ -e "$full/Orvenda.PendingPassword" ]; then cp "$full/Orvenda.PendingPassword" "$saved/"; fi
exit $status)";
    const std::string built = std::filesystem::path(copy.program()).parent_path().string();
    const ProgramResult run =
        RunMounted(script, {full, saved, built, "--yes", "--no-pause", "--users", LongUserFile(400),
                            "--passwords", "random"});
    // Which of the three files first finds no room is not fixed, so a failure on any of them is
    // accepted.
    const std::regex failure("Cannot write the (password file '" + full +
                             "/UserPass\\.txt'|pending password record '" + full +
                             "/Orvenda\\.PendingPassword'|run journal '" + full +
                             "/Orvenda\\.Journal\\.new'): No space left on device");
    EXPECT_EQ(run.status, 1) << run.err;
    std::smatch stop;
    ASSERT_TRUE(std::regex_search(run.out, stop, failure)) << run.out;
    // The log must end with the very failure shown on standard output, whichever file it names.
    EXPECT_TRUE(testing::MaskedLog(saved + "/Orvenda.Log").ends_with(TimedLine(stop[0].str())));
    const std::string passwords = ReadFileBytes(saved + "/UserPass.txt");
    EXPECT_FALSE(UsersIn(passwords).empty());
    EXPECT_TRUE(passwords.ends_with("\r\n")) << "a line was left half-written";
    // A user whose line found no room has its password still pending, for the next run.
    const std::string pending = data.PathOf("saved/Orvenda.PendingPassword");
    const std::string record = std::filesystem::exists(pending) ? ReadFileBytes(pending) : "";
    // Turns a pending record into a line like those of the password file, so that both are
    // searched together: "user: user37" and "password: abc" become "user37 abc". Without a record
    // nothing is added, and the password file alone must cover every created user.
    ExpectEveryCreatedUserHasItsPassword(
        400, passwords + std::regex_replace(record, std::regex("user: (\\S+)\npassword: (\\S+)\n"),
                                            "$1 $2\r\n"));
    // The last user is missing, which shows that the load stopped at the failure and did not carry
    // on without recording passwords.
    EXPECT_FALSE(FindUser("user400"));
}

}  // namespace
}  // namespace orvenda
