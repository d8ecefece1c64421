#include "program/commands/ok_command.h"

#include "program/commands/run_driver.h"
#include "program/commands/run_lock.h"
#include "program/datafiles/data_format.h"
#include "program/load/rejects_file.h"
#include "program/load/unconfirmed_lines.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {

std::string OutcomeMessage(RunResult result) {
    switch (result) {
        case RunResult::Completed:
            return "Data load completed successfully.";
        case RunResult::Rejected:
            return "Data load complete. One or more items were invalid or rejected.";
        case RunResult::Abandoned:
            return "Data load abandoned after line " + std::to_string(glAbandonLine);
        case RunResult::Stopped:
            break;
    }
    return gsLastError;
}

namespace {

std::string OutcomeAndWhereToLook(RunResult result, const std::string& outcome) {
    if (result != RunResult::Completed)
        return outcome + "\r\n\r\nSee " + gsLogFile + " for details.";
    if (gsPasswordFile.empty()) return outcome;
    return outcome + " Generated passwords have been recorded in '" + gsPasswordFile + "'";
}

}  // namespace

std::string CompletionText(RunResult result, const std::string& outcome) {
    // A run stops first thing when it cannot write its log, so there is no log to point to.
    if (result == RunResult::Stopped && !gLogStarted) {
        return outcome + "\r\n\r\nNothing was changed: a run stops when it cannot write its log '" +
               gsLogFile + "'. Make sure you can write that file, then start the run again.";
    }
    return OutcomeAndWhereToLook(result, outcome) + RejectsNote() + UnconfirmedNote();
}

void LogOutcome(const std::string& outcome) {
    try {
        // Without a log of its own the run would only fail to write there again.
        if (gLogStarted) WriteLog(outcome);
    } catch (const RunError& error) {
        // The run is over; the operator still learns its outcome, and why the log lacks it.
        MainWindow().ShowMessage({error.what(), kAppTitle, MessageIcon::Exclamation,
                                  MessageButtons::Ok, MessageAnswer::Ok});
    }
}

namespace {

// Runs `run` under the state folder's lock and reports its outcome: in the log, in the
// completion dialog, and the log opened when the operator asks.
template <typename Run>
RunResult RunAndReport(bool pauses, Run run) {
    RunWindow& window = MainWindow();
    // Held until the outcome is logged, so that no other run replaces the log before that.
    const std::unique_ptr<RunLock> lock = LockForCommand();
    if (!lock) return RunResult::Stopped;

    window.ScreenRun();
    gbLoadPauses = pauses;
    const RunResult result = run();
    const std::string outcome = OutcomeMessage(result);
    LogOutcome(outcome);
    window.ShowCompletion(CompletionText(result, outcome));
    if (gbViewLog) window.ViewLog(gsLogFile);
    window.ScreenIdle();
    return result;
}

}  // namespace

DataFileNames FileNamesOf(const RunSettings& settings) {
    return {std::string(TrimSpaces(settings.groupFile)), std::string(TrimSpaces(settings.userFile)),
            std::string(TrimSpaces(settings.relationshipFile))};
}

bool RefuseWithoutDataFiles(const DataFileNames& fileNames) {
    if (fileNames != DataFileNames{}) return false;
    MainWindow().ShowMessage({"One or more data files must be specified.", kAppTitle,
                              MessageIcon::Information, MessageButtons::Ok, MessageAnswer::Ok});
    return true;
}

std::optional<RunResult> OkCommand(const RunSettings& settings) {
    const DataFileNames fileNames = FileNamesOf(settings);
    if (RefuseWithoutDataFiles(fileNames)) return std::nullopt;
    return RunAndReport(settings.pauses, [&] {
        return RunDataLoad(fileNames[0], fileNames[1], fileNames[2], settings.action,
                           settings.passwordOption, settings.mustChange);
    });
}

RunResult ResumeCommand(const RunJournal& interrupted, bool pauses) {
    return RunAndReport(pauses, [&] { return ResumeDataLoad(interrupted); });
}

}  // namespace orvenda
