#include "program/commands/run_driver.h"

#include <exception>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "program/commands/load_phase.h"
#include "program/commands/target_server.h"
#include "program/datafiles/preprocess.h"
#include "program/load/load_journal.h"
#include "program/preview/preview_pass.h"
#include "program/run/problem_report.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"
#include "program/verify/verify_pass.h"

namespace orvenda {
namespace {

void WriteActionLine(int32_t action) {
    switch (action) {
        case kActionAddIgnoreExisting:
            WriteLog("Action: Add (ignore existing)");
            break;
        case kActionAddUpdateExisting:
            WriteLog("Action: Add (update existing)");
            break;
        case kActionDelete:
            WriteLog("Action: Delete");
            break;
        default:
            break;
    }
}

// Pre-processes the three files in their order, all of them whatever the earlier ones found,
// into `items`, and returns the number of items they hold together (those left, in a resumed
// load).
int64_t PreprocessAllFiles(const DataFileNames& fileNames, ItemCounts& items) {
    bool formatErrors = false;
    int64_t itemSum = 0;
    RunWindow& window = MainWindow();
    for (const FileKind kind : kAllFileKinds) {
        const auto index = static_cast<std::size_t>(kind) - 1;
        formatErrors |= PreprocessFile(kind, fileNames[index], LinesOfKind(kind), items[index],
                                       LinesLoadedBefore(kind)) != PreprocessResult::Clean;
        itemSum += items[index];
        if (window.StopRequested())
            throw RunError("Pre-processing cancelled. Data load cancelled.");
    }
    window.SetWaitCursor(false);
    if (formatErrors) throw RunError("Errors encountered during pre-processing.");
    // A resumed load may have nothing left but to mark its journal complete.
    if (itemSum == 0 && !gbResumed) {
        throw RunError("There is nothing to process in the file(s) specified.");
    }
    return itemSum;
}

// A fresh log (or, resuming `resumePoint`, the log of the interrupted load; or, given
// `memoryLog`, the log's lines kept there instead), the settings into the run state and every
// file checked; then `nextPhase` with the item sum. Every failure on the way ends here,
// through the run's single error exit.
template <typename NextPhase>
RunResult RunPhases(const DataFileNames& fileNames, int32_t action, int32_t passwordOption,
                    bool mustChange, std::optional<RunJournal> resumePoint, ItemCounts& items,
                    NextPhase nextPhase, std::vector<std::string>* memoryLog = nullptr) {
    RunWindow& window = MainWindow();
    items = {};
    try {
        ForgetShownProblems();
        SetLoadResumePoint(std::move(resumePoint));
        if (memoryLog != nullptr) {
            KeepLogInMemory(*memoryLog);
        } else {
            if (!gbResumed) KeepLogOfInterruptedLoad();
            OpenLog(gbResumed ? LogStart::Append : LogStart::Fresh);
            if (gbResumed) {
                RefuseReplacedJournal();
                WriteLog(ResumePointText());
            }
        }
        glAction = action;
        glPasswordOption = passwordOption;
        giMustChange = mustChange;
        WriteActionLine(action);
        window.ScreenPreprocess();
        window.SetWaitCursor(true);
        return nextPhase(PreprocessAllFiles(fileNames, items));
    } catch (const std::exception& error) {
        // Files are closed as the stack unwinds.
        window.SetWaitCursor(false);
        gsLastError = error.what();
        return RunResult::Stopped;
    }
}

// The first phase of a run and its target lookup, its log's lines kept in `preprocessing`,
// then `pass`, which reads the target and changes nothing.
template <typename Pass>
RunResult ReadOnlyDataPass(const DataFileNames& fileNames, int32_t action, int32_t passwordOption,
                           std::vector<std::string>& preprocessing, Pass pass) {
    ItemCounts items{};
    preprocessing.clear();
    const RunResult result = RunPhases(
        fileNames, action, passwordOption, false, std::nullopt, items,
        [&](int64_t) {
            if (SetServer()) throw RunError("Unable to establish the PDC name.");
            return pass();
        },
        &preprocessing);
    CloseLog();
    return result;
}

}  // namespace

RunResult RunDataLoad(const std::string& groupFile, const std::string& userFile,
                      const std::string& relationshipFile, int32_t action, int32_t passwordOption,
                      bool mustChange) {
    const DataFileNames fileNames{groupFile, userFile, relationshipFile};
    ItemCounts items{};
    return RunPhases(
        fileNames, action, passwordOption, mustChange, std::nullopt, items,
        [&fileNames](int64_t itemSum) { return RunTargetAndLoadPhase(fileNames, itemSum); });
}

RunResult ResumeDataLoad(const RunJournal& interrupted) {
    const DataFileNames fileNames = FileNamesOf(interrupted);
    ItemCounts items{};
    return RunPhases(fileNames, interrupted.action, interrupted.passwordOption,
                     interrupted.mustChange, interrupted, items, [&fileNames](int64_t itemSum) {
                         RefuseChangedDataFiles();
                         return RunTargetAndLoadPhase(fileNames, itemSum);
                     });
}

RunResult CheckDataFiles(const DataFileNames& fileNames, int32_t action, ItemCounts& items) {
    return RunPhases(fileNames, action, kPasswordNone, false, std::nullopt, items,
                     [](int64_t) { return RunResult::Completed; });
}

RunResult PreviewDataLoad(const DataFileNames& fileNames, int32_t action, int32_t passwordOption,
                          PreviewReport& report, std::vector<std::string>& preprocessing) {
    return ReadOnlyDataPass(fileNames, action, passwordOption, preprocessing, [&] {
        report = PreviewLoad(fileNames);
        return report.AnyFailure() ? RunResult::Rejected : RunResult::Completed;
    });
}

RunResult VerifyDataLoad(const DataFileNames& fileNames, int32_t action, VerifyReport& report,
                         std::vector<std::string>& preprocessing) {
    return ReadOnlyDataPass(fileNames, action, kPasswordNone, preprocessing, [&] {
        report = VerifyLoad(fileNames);
        return report.AllHold() ? RunResult::Completed : RunResult::Rejected;
    });
}

}  // namespace orvenda
