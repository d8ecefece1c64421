#pragma once

// What a test of whole runs needs: a fresh account database, a program folder for the log and
// the password file, a folder for data files, the scripted window targeting this computer,
// and pauses counted instead of waited for.

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "program/run/run_state.h"
#include "tests/support/fresh_account_database.h"
#include "tests/support/scripted_window.h"
#include "tests/support/temp_folder.h"

namespace orvenda::testing {

class RunTest : public ::testing::Test {
  protected:
    RunTest();
    ~RunTest() override;

    // RunDataLoad with OK answered to the confirmation, before any answer already queued.
    RunResult Run(const std::string& groups, const std::string& users,
                  const std::string& relationships, int32_t action,
                  int32_t passwordOption = kPasswordNone, bool mustChange = true);

    // The log lines of a run that reached the load: the target and the test.
    std::string TargetLines() const;

    FreshAccountDatabase database;
    TempProgramFolder programFolder;
    TempFolder data;
    ScriptedWindow window;
    const std::string server;  // this computer, as the run names it
    std::vector<uint32_t> pauses;
};

}  // namespace orvenda::testing
