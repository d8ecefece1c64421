#pragma once

// What the tests of the program as a process share: its own copy of the program, a fresh
// embedded account database that the copy changes, the C locale, no display, a folder of
// data files, and a state folder of its own.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/piped_program.h"
#include "tests/batch/program_copy.h"
#include "tests/support/fresh_account_database.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace orvenda::testing {

class BatchProgramTest : public ::testing::Test {
  protected:
    BatchProgramTest();

    // The copy run with `arguments` as a script runs it.
    ProgramResult Run(const std::vector<std::string>& arguments) const;
    // A run of the copy that must go through, as a load does: `arguments` after --yes and
    // --no-pause.
    void Load(const std::vector<std::string>& arguments) const;

    // The copy's run log with the time column masked.
    std::string Log() const;
    // A user file of `count` users user1, user2, ...: a load of it pauses a second every
    // hundred lines, long enough to interrupt.
    std::string LongUserFile(int count) const;
    // Waits, a minute at the most, until the file at `path` exists and holds `text`; false when
    // it never does.
    static bool WaitUntilFileHolds(const std::string& path, const std::string& text);
    // The users of LongUserFile named in a password file's text, by number, in its order.
    static std::vector<int> UsersIn(const std::string& passwords);

    FreshAccountDatabase database;
    ScopedEnvironment locale{"LC_ALL", "C"};
    // No display for a window, so that any window opened by mistake ends the run.
    ScopedEnvironment noDisplay{"DISPLAY", nullptr};
    ScopedEnvironment noWayland{"WAYLAND_DISPLAY", nullptr};
    ScopedEnvironment windowSystem{"QT_QPA_PLATFORM", "xcb"};
    ProgramCopy copy;
    TempFolder data;
    // The operator's home folders, should a run leave the program folder.
    TempFolder home;
    ScopedEnvironment stateHome{"XDG_STATE_HOME", (home.path() + "/state").c_str()};
    const std::string computer;  // this computer's name
    const std::string server;    // this computer, as a run names its database
};

}  // namespace orvenda::testing
