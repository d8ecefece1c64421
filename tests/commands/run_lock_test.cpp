/*
 * Checks that one run at a time uses the program folder. A RunLock holds the folder for as long as
 * the object lives, and a second one fails with a text that names the holder. Both the load and
 * the Test command must take the lock before they touch a file, and they show that text in a box
 * when they cannot.
 */
#include "program/commands/run_lock.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "program/commands/connection_test.h"
#include "program/commands/ok_command.h"
#include "program/run/run_state.h"
#include "tests/support/log_file.h"
#include "tests/support/run_error_text.h"
#include "tests/support/run_fixture.h"

namespace orvenda {
namespace {

using testing::ReadFileBytes;
using testing::RunErrorText;

class RunLockTest : public testing::RunTest {
  protected:
    // The holder named is this test program itself, because the competing locks are all made in
    // one process.
    std::string busy = "Another Orvenda run (process " + std::to_string(::getpid()) +
                       ", engine_tests) is using the folder '" + programFolder.path() +
                       "'. Wait for it to end, then start this one again.";
};

TEST_F(RunLockTest, ASecondLockNamesTheProcessThatHoldsTheFirst) {
    {
        const RunLock first;
        // The refusal comes within a single process, so the lock belongs to the object and not to
        // the process.
        EXPECT_EQ(RunErrorText([] { const RunLock second; }), busy);
    }
    EXPECT_EQ(RunErrorText([] { const RunLock again; }), "<no RunError>")
        << "the lock outlived its holder";
}

TEST_F(RunLockTest, ARunWhileAnotherHoldsTheFolderTouchesNoFile) {
    const std::string users = data.WriteFile("users.txt", "jsmith,,,,,,\r\n");
    programFolder.WriteFile("Orvenda.Log", "the other run's log\r\n");
    programFolder.WriteFile("UserPass.txt", "the other run's passwords\r\n");
    // Lives to the end of the test, so both commands below meet a folder in use.
    const RunLock other;
    window.Answer(MessageAnswer::Ok);
    EXPECT_EQ(OkCommand({"", users, "", kActionAddIgnoreExisting, kPasswordRandom, true}),
              RunResult::Stopped);
    ASSERT_EQ(window.messages().size(), 1u);
    EXPECT_EQ(window.messages()[0].text, busy);
    EXPECT_EQ(ReadFileBytes(programFolder.PathOf("Orvenda.Log")), "the other run's log\r\n");
    EXPECT_EQ(ReadFileBytes(programFolder.PathOf("UserPass.txt")), "the other run's passwords\r\n");
    // Still just the two files written above: the refused run added neither a log of its own nor a
    // temporary file.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(programFolder.path()),
                            std::filesystem::directory_iterator()),
              2);

    window.Answer(MessageAnswer::Ok);
    EXPECT_FALSE(TestCommand());
    EXPECT_EQ(window.messages().back().text, busy);
}

}  // namespace
}  // namespace orvenda
