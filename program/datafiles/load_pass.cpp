/*
 * Loads one data file into the target line by line and reports whether it was applied, had
 * rejected lines or was abandoned. Each pass of the loop handles window events and cancelling,
 * reads the next directive or data line, and then updates the directive state or applies the line.
 * A resumed load reads from the top to rebuild that state, but skips finished data lines unless
 * they were held. A line is noted as loaded only once its outcome is settled.
 */
#include "program/datafiles/load_pass.h"

#include <memory>
#include <string>
#include <vector>

#include "platform/system/sleep.h"
#include "program/accounts/user_operations.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/controller_failover.h"
#include "program/datafiles/data_format.h"
#include "program/datafiles/data_line_item.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/line_reader.h"
#include "program/datafiles/passwords.h"
#include "program/datafiles/rejects_file.h"
#include "program/run/load_journal.h"
#include "program/run/prompts.h"
#include "program/run/refusal_pause.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr int32_t kRepaintEveryLines = 20;
// Saving the journal and pausing share one test in the loop, so the two intervals must stay equal.
constexpr int32_t kPauseEveryLines = kLinesBetweenJournalSaves;
constexpr uint32_t kPauseMilliseconds = 1000;

// The generated-password file belongs to the user file under a generating policy when adding.
// `retry` decides on the calls that settle a password an earlier load left pending.
std::unique_ptr<PasswordFile> OpenPasswordFile(FileKind kind, const RetryDecision& retry) {
    // Leaves gsPasswordFile alone, so a path set for the user file survives while a relationship
    // file loads.
    if (kind != FileKind::User) return nullptr;
    if (!GeneratesPasswords() || glAction == kActionDelete) {
        gsPasswordFile.clear();
        return nullptr;
    }
    // The constructor may call the lambda at once to settle a pending password, and throws if the
    // target gives no answer. The lambda holds `retry` by reference, so `retry` must outlive the
    // file.
    auto file = std::make_unique<PasswordFile>(
        gbResumed ? PasswordFile::Start::Append : PasswordFile::Start::Fresh,
        [&retry](const HeldPassword& held) {
            return FinishInterruptedCreate(held.server, held.userName, held.password, giMustChange,
                                           retry);
        });
    gsPasswordFile = file->path();
    return file;
}

}  // namespace

LoadResult LoadFile(FileKind kind, const std::string& fileName) {
    // Comes before the test for an empty name, so an old path is cleared even when there is no
    // group file.
    if (kind == FileKind::Group) gsPasswordFile.clear();
    if (fileName.empty()) return LoadResult::Applied;
    LoadTally& tally = gLoadTallies[static_cast<std::size_t>(kind) - 1];

    RunWindow& window = MainWindow();
    const FileLayout layout = GetFileLayout(kind);
    RefusalPause refusalPause(window);
    const RetryDecision retry = refusalPause.Decision();
    const std::unique_ptr<PasswordFile> passwordFile = OpenPasswordFile(kind, retry);
    WriteLog("Loading " + fileName);
    // Exactly the bytes that pre-processing checked, or a stop.
    DataFile file(fileName, CheckedContentOf(kind, fileName));
    window.InitProgress(kind);
    // An interrupted load finished these; they are passed over, their directives still hold.
    const int32_t linesLoadedBefore = LinesLoadedBefore(kind);

    int32_t lineNumber = 0;
    DirectiveState state;
    bool invalidSeen = false;
    bool rejectedSeen = false;
    FieldSet fields;
    std::string_view lineText;
    RejectsFile rejects(kind, fileName);
    ControllerFailover failover(kind, window, passwordFile.get());
    // Lines past the resume point are read again, and written again if rejected, so earlier
    // entries for them would be repeated.
    if (gbResumed) rejects.DropLinesAfter(linesLoadedBefore);
    while (!file.AtEnd()) {
        window.ProcessPendingEvents();
        if (gbCancel && ConfirmCancel()) {
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
        if (lineNumber % kRepaintEveryLines == 0) window.Repaint();
        if (lineNumber % kPauseEveryLines == 0 && lineNumber >= linesLoadedBefore) {
            SaveLoadJournal();
            if (gbLoadPauses) platform::system::Sleep(kPauseMilliseconds);
        }

        switch (ReadDataLine(file, layout, fields, lineNumber, &lineText)) {
            case ReadResult::EndOfFile:
                break;
            case ReadResult::Directive:
                ApplyDirective(kind, fields.Value(1), state);
                break;
            case ReadResult::InvalidData:
                if (lineNumber <= linesLoadedBefore) break;
                WriteLog("Line " + std::to_string(lineNumber) + ": " + fields.Value(1));
                invalidSeen = true;
                // The directive state goes along because the line's text alone does not say which
                // group type or relationship mode applied to it.
                rejects.Write(lineNumber, lineText, state);
                tally.Count(LineOutcome::Failed);
                break;
            case ReadResult::ValidData: {
                const bool heldBefore = HeldBefore(kind, lineNumber);
                if (lineNumber <= linesLoadedBefore && !heldBefore) break;
                const DataLineItem item(kind, fields, state,
                                        passwordFile ? &*passwordFile : nullptr);
                if (heldBefore) {
                    // Without an outcome, the line goes on through the steps below like a new one.
                    if (const auto outcome = failover.SettleHeldLine(lineNumber, item)) {
                        tally.Count(*outcome);
                        break;
                    }
                }
                if (failover.HoldIfItNeedsTheDeadController(lineNumber, item)) {
                    tally.Count(LineOutcome::Unconfirmed);
                    break;
                }
                if (const auto outcome = failover.DecideAfterResumePoint(lineNumber, item)) {
                    tally.Count(*outcome);
                    break;
                }
                OperationResult result = item.Apply(retry);
                switch (failover.CarryOn(lineNumber, item, result, retry)) {
                    case LineAfterLoss::Cancelled:
                        glAbandonLine = lineNumber - 1;
                        return LoadResult::Abandoned;
                    case LineAfterLoss::Held:
                        tally.Count(LineOutcome::Unconfirmed);
                        break;
                    case LineAfterLoss::Done:
                        tally.Count(LineOutcome::Created);
                        break;
                    case LineAfterLoss::Applied:
                        failover.StopIfNoRelativeIdsLeft(lineNumber, result);
                        failover.NoteApplied(lineNumber, item, result);
                        if (result.failed) {
                            WriteLog(
                                "The above error(s) occurred on line " + std::to_string(lineNumber),
                                "");
                            rejectedSeen = true;
                            rejects.Write(lineNumber, RejectedPartOfLine(kind, lineText, result),
                                          state);
                        }
                        tally.Count(OutcomeOf(result));
                        break;
                }
                break;
            }
        }
        // Directives, invalid lines and held lines are noted as well, which is why a held line
        // needs its own test to escape skipping on resume.
        NoteLineLoaded(kind, lineNumber);
        // Tested after the line is noted, so the current line is the one recorded, not the line
        // before.
        if (refusalPause.cancelConfirmed()) {
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
        window.UpdateProgress(lineNumber);
    }
    window.FinishProgress(kind);
    // A bad line does not stop the load, but the result is then Rejected.
    return invalidSeen || rejectedSeen ? LoadResult::Rejected : LoadResult::Applied;
}

}  // namespace orvenda
