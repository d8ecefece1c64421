/*
 * Prepares and restores the process-wide state that tests of whole runs touch. The constructor
 * replaces the sleeper with one that records into pauses, Run queues the confirmation's answer and
 * starts the load, and the destructor resets the hooks and run globals so that the next test
 * starts from the same values.
 */
#include "tests/support/run_fixture.h"

#include "platform/system/computer_name.h"
#include "platform/system/sleep.h"
#include "program/accounts/halvern_binding.h"
#include "program/commands/run_driver.h"
#include "program/load/controller_finder.h"
#include "tests/support/log_file.h"

namespace orvenda::testing {

RunTest::RunTest() : server("\\\\" + platform::system::ComputerName()) {
    platform::system::SetSleeperForTesting([this](uint32_t ms) { pauses.push_back(ms); });
}

RunTest::~RunTest() {
    // The installed sleeper holds a pointer to this fixture, so it must be removed before the
    // fixture is gone.
    platform::system::SetSleeperForTesting({});
    halvern::SetHalvernLibraryForTesting({});
    gbCancel = false;
    gbLoadPauses = true;
    glTargetWaitSeconds = 30;
    SetControllerFinderForTesting({});
}

RunResult RunTest::Run(const std::string& groups, const std::string& users,
                       const std::string& relationships, int32_t action, int32_t passwordOption,
                       bool mustChange) {
    window.AnswerNext(MessageAnswer::Ok);
    return RunDataLoad(groups, users, relationships, action, passwordOption, mustChange);
}

std::string RunTest::TargetLines() const {
    return TimedLine("Ready to process requests on the SAM database '" + server + "'") +
           TimedLine("Successfully added and removed a test user.");
}

}  // namespace orvenda::testing
