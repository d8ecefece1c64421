#include "program/run/load_phase.h"

#include <string>

#include "program/datafiles/load_pass.h"
#include "program/datafiles/strong_password.h"
#include "program/run/connection_test.h"
#include "program/run/prompts.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"
#include "program/run/target_server.h"

namespace orvenda {
namespace {

[[noreturn]] void StopWithTestFailure(const std::string& text) {
    MainWindow().ShowMessage(
        {text, "Test Fail", MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
    throw RunError(text);
}

}  // namespace

RunResult RunTargetAndLoadPhase(const DataFileNames& fileNames, int64_t itemCount) {
    if (SetServer()) StopWithTestFailure("Unable to establish the PDC name.");
    const bool strongPasswords = glPasswordOption == kPasswordStrong;
    if (strongPasswords) ReadTargetPasswordPolicy();
    std::string testMessage;
    if (TestTarget(testMessage, strongPasswords) != 0) StopWithTestFailure(testMessage);
    if (!ConfirmContinue("Orvenda is about to attempt at least " + std::to_string(itemCount) +
                         " change(s) to the target SAM database on " + gsServer + ".")) {
        throw RunError("Pre-processing complete. Data load cancelled.");
    }
    WriteLog("Ready to process requests on the SAM database '" + gsServer + "'");
    WriteLog(testMessage);
    MainWindow().ScreenLoad();

    gLoadTallies = {};
    bool rejected = false;
    for (const FileKind kind : kAllFileKinds) {
        const LoadResult result = LoadFile(kind, fileNames[static_cast<std::size_t>(kind) - 1]);
        if (result == LoadResult::Abandoned) return RunResult::Abandoned;
        rejected |= result == LoadResult::Rejected;
    }
    return rejected ? RunResult::Rejected : RunResult::Completed;
}

}  // namespace orvenda
