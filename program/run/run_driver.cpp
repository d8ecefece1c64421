/*
 * Drives one load from start to finish and turns exceptions into a stopped result. RunDataLoad
 * opens the log and fills the global run state before pre-processing. PreprocessAllFiles then has
 * to find all three files clean and at least one item before RunTargetAndLoadPhase gets the names
 * and the total.
 */
#include "program/run/run_driver.h"

#include <exception>

#include "program/datafiles/preprocess.h"
#include "program/run/load_phase.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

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
        // An unknown action is not refused here; it just leaves no line in the log.
        default:
            break;
    }
}

// Pre-processes the three files in their order, all of them whatever the earlier ones found,
// and returns the number of items they hold together.
int64_t PreprocessAllFiles(const DataFileNames& fileNames) {
    bool formatErrors = false;
    // Three 32-bit counts can together exceed 32 bits, so the sum is wider than its parts.
    int64_t itemSum = 0;
    for (const FileKind kind : kAllFileKinds) {
        int32_t items = 0;
        const std::string& fileName = fileNames[static_cast<std::size_t>(kind) - 1];
        // `|=` does not short-circuit, so PreprocessFile runs for later files even after an error.
        // LinesOfKind passes the global line count by reference.
        formatErrors |=
            PreprocessFile(kind, fileName, LinesOfKind(kind), items) != PreprocessResult::Clean;
        itemSum += items;
    }
    MainWindow().SetWaitCursor(false);
    // Format errors are tested first, so a faulty input with no items is reported as faulty, not
    // as empty.
    if (formatErrors) throw RunError("Errors encountered during pre-processing.");
    if (itemSum == 0) throw RunError("There is nothing to process in the file(s) specified.");
    return itemSum;
}

}  // namespace

RunResult RunDataLoad(const std::string& groupFile, const std::string& userFile,
                      const std::string& relationshipFile, int32_t action, int32_t passwordOption,
                      bool mustChange) {
    RunWindow& window = MainWindow();
    try {
        // Comes first because WriteActionLine needs an open log, and sits inside the try so that a
        // refused log also ends as Stopped.
        OpenLog();
        glAction = action;
        glPasswordOption = passwordOption;
        giMustChange = mustChange;
        WriteActionLine(action);
        window.ScreenPreprocess();
        window.SetWaitCursor(true);
        const DataFileNames fileNames{groupFile, userFile, relationshipFile};
        const int64_t itemSum = PreprocessAllFiles(fileNames);
        return RunTargetAndLoadPhase(fileNames, itemSum);
    } catch (const std::exception& error) {
        // The single error exit: files are closed as the stack unwinds.
        window.SetWaitCursor(false);
        gsLastError = error.what();
        return RunResult::Stopped;
    }
}

}  // namespace orvenda
