#include "program/run/load_phase.h"

#include <exception>
#include <string>

#include "program/datafiles/load_pass.h"
#include "program/datafiles/rejects_file.h"
#include "program/datafiles/strong_password.h"
#include "program/run/connection_test.h"
#include "program/run/load_journal.h"
#include "program/run/prompts.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"
#include "program/run/target_server.h"
#include "program/run/unconfirmed_lines.h"

namespace orvenda {
namespace {

[[noreturn]] void StopWithTestFailure(const std::string& text) {
    MainWindow().ShowMessage(
        {text, "Test Fail", MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
    throw RunError(text);
}

// Loads the file of `kind` and saves in the journal how far it got, whether it went through,
// was abandoned or stopped with an error.
LoadResult LoadKeepingJournal(FileKind kind, const DataFileNames& fileNames) {
    LoadResult result{};
    try {
        result = LoadFile(kind, fileNames[static_cast<std::size_t>(kind) - 1]);
    } catch (const std::exception&) {
        // The stop's own reason is the one to report; a journal that cannot be saved as well
        // leaves the one of the last pause, from which a resumed load repeats a few lines.
        try {
            SaveLoadJournal();
        } catch (const std::exception&) {
        }
        throw;
    }
    if (result == LoadResult::Abandoned) {
        SaveLoadJournal();
    } else {
        NoteFileLoaded(kind);
    }
    return result;
}

}  // namespace

RunResult RunTargetAndLoadPhase(const DataFileNames& fileNames, int64_t itemCount) {
    if (SetServer()) StopWithTestFailure("Unable to establish the PDC name.");
    const bool strongPasswords = glPasswordOption == kPasswordStrong;
    if (strongPasswords) ReadTargetPasswordPolicy();
    std::string testMessage;
    if (TestTarget(testMessage, strongPasswords) != 0) StopWithTestFailure(testMessage);
    if (!ConfirmContinue("Orvenda is about to attempt at least " + std::to_string(itemCount) +
                         " change(s) to the target SAM database on " + TargetServerText() + ".")) {
        throw RunError("Pre-processing complete. Data load cancelled.");
    }
    WriteLog("Ready to process requests on the SAM database '" + gsServer + "'");
    WriteLog(testMessage);
    MainWindow().ScreenLoad();

    // Only now does a new load replace the record of the last one; a resumed load adds to it.
    DataFileNames loaded = fileNames;
    if (!gbAppendRejects) KeepEarlierRejectsFiles(loaded);
    gLoadTallies = {};
    ForgetUnconfirmedLines();
    BeginLoadJournal(loaded);
    bool rejected = InterruptedPartHadFailures();
    for (const FileKind kind : kAllFileKinds) {
        const LoadResult result = LoadKeepingJournal(kind, loaded);
        if (result == LoadResult::Abandoned) return RunResult::Abandoned;
        rejected |= result == LoadResult::Rejected;
    }
    CompleteLoadJournal();
    // Lines held back are not done: a script that trusts the exit status must learn that the
    // load still needs a resume.
    if (UnconfirmedLineCount() > 0) {
        gsLastError = "Data load not finished: line(s) are held back until a domain controller "
                      "that stopped answering returns.";
        return RunResult::Stopped;
    }
    return rejected ? RunResult::Rejected : RunResult::Completed;
}

}  // namespace orvenda
