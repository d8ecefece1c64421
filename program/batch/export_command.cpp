/*
 * Reads the users, groups and memberships of the main window's target and writes them as data
 * files. ExportCommand first makes the process read-only and takes the run lock, then prepares the
 * folder, settles the server name, reads everything into memory and only then writes. Failures
 * arrive as exceptions at one handler and end in RunResult::Stopped. Outcome words the closing
 * line from the counts in ExportText and the global gsServer.
 */
#include "program/batch/export_command.h"

#include <unistd.h>

#include <cstdlib>
#include <exception>
#include <memory>
#include <optional>

#include "platform/netapi/read_only_provider.h"
#include "program/batch/progress_bar.h"
#include "program/batch/terminal_output.h"
#include "program/commands/run_lock.h"
#include "program/commands/target_server.h"
#include "program/export/export_folder.h"
#include "program/export/export_text.h"
#include "program/export/target_accounts.h"
#include "program/preview/read_retry.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda::batch {
namespace {

std::string Outcome(const ExportText& text, const std::string& folder) {
    return "Exported " + std::to_string(text.userCount) + " user(s), " +
           std::to_string(text.globalGroupCount) + " global group(s), " +
           std::to_string(text.localGroupCount) + " local group(s) and " +
           std::to_string(text.membershipCount) + " membership(s) from " + gsServer + " into " +
           folder + ": " + kExportedGroupFile + ", " + kExportedUserFile + ", " +
           kExportedRelationshipFile + ".\n";
}

}  // namespace

RunResult ExportCommand(const std::string& folder, bool withBuiltIn, bool quiet) {
    // Halvern, loaded at the first account call, then refuses any write, whatever happens.
    setenv(netapi::kReadOnlyVariable, "1", 1);
    // An export is no run: the last run's log stays as it is.
    CloseLog();
    // Held until the function returns, so the lock covers reading and writing alike. Without it
    // the command ends before the folder or the target is touched.
    const std::unique_ptr<RunLock> lock = LockForCommand();
    if (!lock) return RunResult::Stopped;
    RunWindow& window = MainWindow();
    ExportText text;
    // A bar over the accounts read, as a load's over its lines.
    std::optional<ProgressBar> bar;
    try {
        PrepareExportFolder(folder);
        // SetServer returns true on failure, with the reason in gsLastError. The lines below use
        // gsServer, so they come after it.
        if (SetServer()) throw RunError("Unable to establish the PDC name: " + gsLastError);
        if (!quiet) WriteText(STDERR_FILENO, "Exporting " + gsServer + "...\n");
        if (!quiet && isatty(STDERR_FILENO) == 1) bar.emplace(STDERR_FILENO);
        const auto progress = [&window, &bar](int32_t read, int32_t total) {
            // The total is first known in this callback, so the call with `read` at 0 opens the
            // bar. Returning false passes a requested stop on to the reader.
            if (bar && read == 0) bar->Start("Accounts", total, "account");
            if (bar) bar->Update(read);
            return !window.StopRequested();
        };
        ReadRetry readRetry(kExportCancelled);
        // The whole export is built in memory first, so a cancelled or failed read never reaches
        // WriteExportFiles.
        text =
            ExportTextOf(ReadTargetAccounts(gsServer, withBuiltIn, readRetry.Decision(), progress));
        if (bar) bar->Finish();
        WriteExportFiles(folder, text);
    } catch (const std::exception& error) {
        // Ends a half-drawn bar line so that the message starts on its own; after Finish it does
        // nothing.
        if (bar) bar->Break();
        WriteText(STDERR_FILENO, std::string("orvenda: ") + error.what() + "\n");
        return RunResult::Stopped;
    }
    if (!quiet) {
        for (const std::string& leftOut : text.leftOut) {
            WriteText(STDERR_FILENO, "orvenda: " + leftOut + "\n");
        }
    }
    WriteText(STDOUT_FILENO, Outcome(text, folder));
    // Rejected still means that the files were written, only without what leftOut lists.
    return text.leftOut.empty() ? RunResult::Completed : RunResult::Rejected;
}

}  // namespace orvenda::batch
