/*
 * These tests drive the connection test twice over: directly through TestTarget, which answers
 * with a code and a message, and through TestCommand, which also works the wait cursor and message
 * boxes of the scripted window. Each test runs against the fixture's account database, and
 * accounts are looked up afterwards to see what was really left there. Failures are staged by
 * swapping in the flaky library and describing the fault in FLAKY_HALVERN_PLAN, both before the
 * call under test. The second fixture adds a data load before the Test, to show that the two do
 * not mix.
 */
#include "program/run/connection_test.h"

#include <gtest/gtest.h>

#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "program/run/run_driver.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/run_fixture.h"
#include "tests/support/scoped_environment.h"

namespace orvenda {
namespace {

using testing::FindUser;
using testing::ReadFileBytes;
using testing::RunTest;
using testing::ScopedEnvironment;
using Calls = std::vector<std::string>;

// The name is "Test" plus the local time to the second, so 09:05:07 gives Test090507. That is 10
// characters and a terminator, which fits the 16-byte buffer. A test can thus work out which name
// the code under test will pick at a given moment.
std::string TestUserNameAt(std::time_t when) {
    std::tm local{};
    localtime_r(&when, &local);
    char name[16];
    std::strftime(name, sizeof name, "Test%H%M%S", &local);
    return name;
}

class ConnectionTest : public RunTest {
  protected:
    // TestTarget takes no server argument, so the target of the direct calls is set through this
    // global.
    ConnectionTest() { gsServer = server; }

    // Someone else's accounts with every name the test user can take from now until a few
    // seconds after this returns, however long making them takes.
    std::vector<std::string> OccupyTestUserNames() const {
        std::vector<std::string> names;
        // The end of the loop is read from the clock again on each pass, so slow additions push it
        // further out. Started at 12:00:00 and done within that second, it makes the names for
        // :00, :01 and :02; if the clock reaches 12:00:01 meanwhile, :03 is made too.
        for (std::time_t next = std::time(nullptr); next < std::time(nullptr) + 3; ++next) {
            names.push_back(TestUserNameAt(next));
            EXPECT_FALSE(AddUser(server, names.back(), "Someone else's", "", "", false, "", "", "",
                                 "", false));
        }
        return names;
    }
};

TEST_F(ConnectionTest, AddsAndRemovesATestUser) {
    std::string message;
    EXPECT_EQ(TestTarget(message), 0);
    EXPECT_EQ(message, "Successfully added and removed a test user.");
    EXPECT_FALSE(FindUser(TestUserNameAt(std::time(nullptr))));
}

// The add has to fail on a name already in use, and the account holding that name has to survive.
// The full name is compared as well, since an account deleted and made again under the same name
// would still be found.
TEST_F(ConnectionTest, NeverTouchesAnAccountItDidNotCreate) {
    const std::vector<std::string> names = OccupyTestUserNames();
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    EXPECT_EQ(message, "Failed to add test user: The user account already exists.");
    for (const std::string& name : names) {
        const auto user = FindUser(name);
        ASSERT_TRUE(user);
        EXPECT_EQ(user->fullName, "Someone else's");
    }
}

TEST_F(ConnectionTest, AnAccountMadeAfterALookupIsNotTakenForItsOwn) {
    const std::vector<std::string> names = OccupyTestUserNames();
    // The first look-up finds no such user, as if the account were made the moment after.
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    // The plan names the library call, the code it returns and how often: count=1 spoils the first
    // look-up only, so later ones see the real account. The add itself must then run into the
    // existing account and give the same message as a successful look-up would, without the
    // clean-up deleting it.
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "GetUserInfo:2221:after=0:count=1");
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    EXPECT_EQ(message, "Failed to add test user: The user account already exists.");
    for (const std::string& name : names) EXPECT_TRUE(FindUser(name)) << name;
}

TEST_F(ConnectionTest, ARefusedAddGivesTheReason) {
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    // Code 5 from CreateUser is what the message has to render as "Access denied."
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "CreateUser:5:after=0:count=-1");
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    EXPECT_EQ(message, "Failed to add test user: Access denied.");
}

// A failed delete counts as a failed test even though the add worked. The message names the
// account because it is still there.
TEST_F(ConnectionTest, ARefusedDeleteSaysTheUserStays) {
    halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
    const ScopedEnvironment plan("FLAKY_HALVERN_PLAN", "DeleteUser:5:after=0:count=-1");
    std::string message;
    EXPECT_EQ(TestTarget(message), -1);
    // "Added test user " is 16 characters long and the name 10, so this cuts the name out of the
    // message itself. Working it out from the clock could give another second's name.
    const std::string name = message.substr(16, 10);
    EXPECT_EQ(message, "Added test user " + name + "\r\nbut failed to delete :Access denied.");
    EXPECT_TRUE(FindUser(name));
}

TEST_F(ConnectionTest, TestCommandShowsTheOutcomeUnderTheWaitCursor) {
    window.Answer(MessageAnswer::Ok);
    EXPECT_TRUE(TestCommand());
    // The cursor is back to normal before the box opens, so the operator does not answer it under
    // a wait cursor.
    EXPECT_EQ(window.calls(),
              (Calls{"WaitCursor on", "WaitCursor off", "ShowMessage SAM Orvenda"}));
    EXPECT_EQ(window.messages()[0].text, "Successfully added and removed a test user.");
    EXPECT_EQ(window.messages()[0].icon, MessageIcon::Information);
}

TEST_F(ConnectionTest, TestCommandReportsAFailedControllerLookup) {
    window.Answer(MessageAnswer::Ok);
    // TestCommand takes its target from the window, so the gsServer set by the fixture does not
    // decide it here. The unknown domain makes the controller look-up fail, and the reason is
    // appended to the "Unable to establish" text.
    window.target = {true, "NO-SUCH-DOMAIN", true};
    EXPECT_FALSE(TestCommand());
    EXPECT_EQ(window.messages()[0].text,
              "Unable to establish the PDC name: Could not find domain controller for this "
              "domain.");
}

TEST_F(ConnectionTest, TestCommandReportsAMissingLibrary) {
    window.Answer(MessageAnswer::Ok);
    halvern::SetHalvernLibraryForTesting("libno-such-halvern.so");
    EXPECT_FALSE(TestCommand());
    EXPECT_EQ(window.messages()[0].text,
              "libno-such-halvern.so: cannot open shared object file: No such file or directory");
    // The cursor is restored on the failing path too.
    EXPECT_EQ(window.calls()[1], "WaitCursor off");
}

// The Test button belongs to no run: the log of the run before it stays as that run left it,
// and the test's outcome and the library's explanation of a failure reach the operator in
// boxes, even when that run could not write its log at all.
class TestCommandAfterARunTest : public ConnectionTest {
  protected:
    // The text contains a colon, the separator of the plan, and must still reach the first box
    // whole.
    static constexpr const char* kProblem = "account database /srv/sam.db: disk I/O error.";

    // A Test whose add the target refuses with an explanation; the boxes it showed.
    std::vector<MessageBoxRequest> RefusedTest() {
        halvern::SetHalvernLibraryForTesting("libflaky_halvern.so");
        const std::string plan =
            std::string("CreateUser:2229:after=0:count=-1:problem=") + kProblem;
        // The plan string is declared before this object and so outlives it, which keeps the
        // pointer from c_str() valid.
        const ScopedEnvironment refused("FLAKY_HALVERN_PLAN", plan.c_str());
        // The run before may have shown boxes of its own; counting them first lets the return
        // value hold only those of the Test.
        const std::size_t before = window.messages().size();
        // Two answers are queued because two boxes are expected, the library's explanation and
        // then the outcome.
        window.Answer(MessageAnswer::Ok);
        window.Answer(MessageAnswer::Ok);
        EXPECT_FALSE(TestCommand());
        return {window.messages().begin() + static_cast<std::ptrdiff_t>(before),
                window.messages().end()};
    }

    static void ExpectTheTestsOwnOutcome(const std::vector<MessageBoxRequest>& boxes) {
        // A wrong count leaves this helper at once, before boxes[1] could be read past the end.
        // The calling test goes on, as ASSERT_EQ returns only from the function it stands in.
        ASSERT_EQ(boxes.size(), 2u);
        EXPECT_EQ(boxes[0].text, kProblem);
        EXPECT_EQ(boxes[1].text, "Failed to add test user: A disk I/O failure occurred.");
    }

    std::string groups = data.WriteFile("groups.txt", "Sales Staff,\r\n");
};

TEST_F(TestCommandAfterARunTest, LeavesTheLogOfTheRunBeforeItUntouched) {
    ASSERT_EQ(Run(groups, "", "", kActionAddIgnoreExisting), RunResult::Completed);
    const std::string log = ReadFileBytes(gsLogFile);
    ExpectTheTestsOwnOutcome(RefusedTest());
    // The path is built from the folder and not taken from gsLogFile, so the comparison still
    // reads the run's log if the Test changed that global.
    EXPECT_EQ(ReadFileBytes(programFolder.PathOf(kLogFileName)), log);
}

TEST_F(TestCommandAfterARunTest, ShowsItsOutcomeAfterARunThatCouldNotWriteItsLog) {
    // A directory in the place of the log makes it impossible to write, which stops the run. It
    // must still be empty at the end, so the Test put nothing there either.
    std::filesystem::create_directory(programFolder.PathOf(kLogFileName));
    ASSERT_EQ(RunDataLoad(groups, "", "", kActionAddIgnoreExisting, kPasswordNone, true),
              RunResult::Stopped);
    ExpectTheTestsOwnOutcome(RefusedTest());
    EXPECT_TRUE(std::filesystem::is_empty(programFolder.PathOf(kLogFileName)));
}

}  // namespace
}  // namespace orvenda
