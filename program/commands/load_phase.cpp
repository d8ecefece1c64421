#include "program/commands/load_phase.h"

#include <exception>
#include <optional>
#include <string>
#include <vector>

#include "program/accounts/domain_controllers.h"
#include "program/commands/connection_test.h"
#include "program/commands/target_server.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_format.h"
#include "program/load/controller_finder.h"
#include "program/load/load_journal.h"
#include "program/load/load_pass.h"
#include "program/load/rejects_file.h"
#include "program/load/strong_password.h"
#include "program/load/unconfirmed_lines.h"
#include "program/run/prompts.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"
#include "program/spread/spread_load.h"

namespace orvenda {
namespace {

[[noreturn]] void StopWithTestFailure(const std::string& text) {
    MainWindow().ShowMessage(
        {text, "Test Fail", MessageIcon::Critical, MessageButtons::Ok, MessageAnswer::Ok});
    throw RunError(text);
}

// Loads the file of `kind` (its lines applied by `spread`'s workers, when given) and saves in
// the journal how far it got, whether it went through, was abandoned or stopped with an error.
LoadResult LoadKeepingJournal(FileKind kind, const DataFileNames& fileNames, SpreadLoad* spread) {
    LoadResult result{};
    try {
        result = LoadFile(kind, fileNames[static_cast<std::size_t>(kind) - 1], spread);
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

// "\\DC1, \\DC2".
std::string ListOf(const std::vector<std::string>& servers) {
    std::string list;
    for (const std::string& server : servers) list += (list.empty() ? "" : ", ") + server;
    return list;
}

// The DCs a spread load shares its lines among, said in the log; none for a load on gsServer.
std::vector<std::string> SpreadTargets(const TargetSettings& target) {
    if (!target.spread) return {};
    const std::string domain(TrimSpaces(target.name));
    if (!IsDirectoryDomain(domain)) {
        throw RunError("Cannot spread the load: '" + domain +
                       "' is not a domain of domain controllers (the embedded account database "
                       "is this computer's own). Load without --spread.");
    }
    std::vector<std::string> servers = WritableDomainControllers(domain);
    if (servers.size() < 2) {
        throw RunError("Cannot spread the load: the DNS of '" + domain +
                       "' lists no writable domain controller besides " + gsServer +
                       ". Load without --spread, or check the domain's DNS.");
    }
    WriteLog("Spreading the load over the writable domain controllers " + ListOf(servers) +
             ": every line of one account goes to one of them, chosen by the account's name");
    return servers;
}

// "on \\DC1", or for a spread load "on the domain controllers \\DC1, \\DC2".
std::string TargetsText(const std::vector<std::string>& spreadTargets) {
    if (spreadTargets.empty()) return "on " + TargetServerText();
    return "on the domain controllers " + ListOf(spreadTargets);
}

}  // namespace

RunResult RunTargetAndLoadPhase(const DataFileNames& fileNames, int64_t itemCount) {
    FingerprintCheckedContent();
    if (SetServer()) StopWithTestFailure("Unable to establish the PDC name.");
    const bool strongPasswords = glPasswordOption == kPasswordStrong;
    if (strongPasswords) ReadTargetPasswordPolicy();
    std::string testMessage;
    if (TestTarget(testMessage, strongPasswords) != 0) StopWithTestFailure(testMessage);
    const std::vector<std::string> spreadTargets = SpreadTargets(MainWindow().ReadTargetSettings());
    LearnTargetDomain();
    if (!ConfirmContinue("Orvenda is about to attempt at least " + std::to_string(itemCount) +
                         " change(s) to the target SAM database " + TargetsText(spreadTargets) +
                         ".")) {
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
    std::optional<SpreadLoad> spread;
    if (!spreadTargets.empty()) spread.emplace(spreadTargets);
    for (const FileKind kind : kAllFileKinds) {
        const LoadResult result = LoadKeepingJournal(kind, loaded, spread ? &*spread : nullptr);
        if (result == LoadResult::Abandoned) return RunResult::Abandoned;
        rejected |= result == LoadResult::Rejected;
    }
    if (spread) spread->Finish();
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
