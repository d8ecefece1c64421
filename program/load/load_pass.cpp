/*
 * Reads one data file from top to bottom and hands each valid line to a dispatch, which answers
 * through a callback with how the line ended. The callbacks do the counting, logging, rejects and
 * journal progress, so they must run in line order, and Drain must come before LoadFile returns
 * because they refer to its locals. When the caller gives no dispatch, LocalDispatch applies the
 * line within the call and asks ControllerFailover what a lost controller means for it. In a
 * resumed load, lines already finished are still read for their directives.
 */
#include "program/load/load_pass.h"

#include <memory>
#include <optional>
#include <span>
#include <string>
#include <utility>

#include "platform/system/sleep.h"
#include "program/accounts/user_operations.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_format.h"
#include "program/datafiles/directive_state.h"
#include "program/datafiles/line_reader.h"
#include "program/load/controller_failover.h"
#include "program/load/load_journal.h"
#include "program/load/passwords.h"
#include "program/load/refusal_pause.h"
#include "program/load/rejects_file.h"
#include "program/run/prompts.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

constexpr int32_t kRepaintEveryLines = 20;
// The journal is saved at these steps, so a longer step would break the bound on unsaved lines
// that load_journal.h gives.
constexpr int32_t kPauseEveryLines = kLinesBetweenJournalSaves;
constexpr uint32_t kPauseMilliseconds = 1000;

// Holds each new user's password in the run's password file.
class PasswordFileKeeper final : public NewPasswordKeeper {
  public:
    explicit PasswordFileKeeper(PasswordFile& file) : file_(file) {}

    std::string Hold(const std::string& server, const std::string& userName,
                     std::string_view fullName) override {
        std::string made = MakePassword(userName, fullName);
        // The password is on record as pending before the caller can create the account with it,
        // so a load that stops in between can still settle it.
        file_.Hold(server, userName, made);
        return made;
    }

    // A create that lost its target may have made the account or not: its password stays
    // pending until the target can tell.
    void Settle(const OperationResult& result) override {
        // A create that the target answered but did not carry out settles as false, which drops
        // the pending password without writing it to the file.
        if (result.accountCreated || !result.TargetUnreachable()) {
            file_.Settle(result.accountCreated);
        }
    }

  private:
    PasswordFile& file_;
};

// Applies each line here and now, on the run's target; when that controller stops answering,
// the load carries on on another of the domain without applying a line twice.
class LocalDispatch final : public LineDispatch {
  public:
    LocalDispatch(RunWindow& window, RetryDecision retry)
        : window_(window), retry_(std::move(retry)) {}

    void BeginFile(FileKind kind, PasswordFile* passwordFile) override {
        kind_ = kind;
        keeper_.reset();
        if (passwordFile != nullptr) keeper_.emplace(*passwordFile);
        failover_.emplace(kind, window_, passwordFile);
    }
    // Apply finishes its line before it returns, so nothing is outstanding here and running at
    // once keeps line order.
    void After(std::function<void()> finish) override { finish(); }
    void Apply(int32_t lineNumber, FieldSet& fields, const DirectiveState& state,
               std::function<void(const LineEnd&)> finish) override {
        const DataLineItem item(kind_, fields, state, keeper_ ? &*keeper_ : nullptr);
        finish(End(lineNumber, item));
    }
    void Drain() override {}

  private:
    // The steps before item.Apply can each decide the line without applying it. A decided line
    // carries no OperationResult, so LoadFile counts it with no errors and writes no reject for
    // it.
    LineEnd End(int32_t lineNumber, const DataLineItem& item) {
        // When SettleHeldLine gives no outcome, the line goes on through the ordinary steps below.
        if (HeldBefore(kind_, lineNumber)) {
            if (const auto outcome = failover_->SettleHeldLine(lineNumber, item)) {
                return LineEnd::Decided(*outcome);
            }
        }
        if (failover_->HoldIfItNeedsTheDeadController(lineNumber, item)) {
            return LineEnd::Decided(LineOutcome::Unconfirmed);
        }
        if (const auto outcome = failover_->DecideAfterResumePoint(lineNumber, item)) {
            return LineEnd::Decided(*outcome);
        }
        OperationResult result = item.Apply(retry_);
        switch (failover_->CarryOn(lineNumber, item, result, retry_)) {
            case LineAfterLoss::Cancelled:
                return LineEnd::Cancelled();
            case LineAfterLoss::Held:
                return LineEnd::Decided(LineOutcome::Unconfirmed);
            case LineAfterLoss::Done:
                return LineEnd::Decided(LineOutcome::Created);
            case LineAfterLoss::Applied:
                break;
        }
        failover_->StopIfNoRelativeIdsLeft(lineNumber, result);
        failover_->NoteApplied(lineNumber, item, result);
        // Moved last, because the two calls above still read the result.
        return LineEnd::Applied(std::move(result));
    }

    RunWindow& window_;
    RetryDecision retry_;
    FileKind kind_ = FileKind::Group;
    std::optional<PasswordFileKeeper> keeper_;
    std::optional<ControllerFailover> failover_;
};

// The generated-password file belongs to the user file under a generating policy when adding.
// `retry` decides on the calls that settle a password an earlier load left pending.
std::unique_ptr<PasswordFile> OpenPasswordFile(FileKind kind, const RetryDecision& retry) {
    // Other kinds leave gsPasswordFile alone, so the path set for the user file outlasts the files
    // loaded after it.
    if (kind != FileKind::User) return nullptr;
    if (!GeneratesPasswords() || glAction == kActionDelete) {
        gsPasswordFile.clear();
        return nullptr;
    }
    // The callback refers to the caller's `retry`, which must therefore outlive the returned file;
    // LoadFile declares it first for that reason.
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

LoadResult LoadFile(FileKind kind, const std::string& fileName, LineDispatch* dispatch) {
    // Done before the test for an empty name, so the old path is dropped even when no group file
    // is given.
    if (kind == FileKind::Group) gsPasswordFile.clear();
    if (fileName.empty()) return LoadResult::Applied;
    // The kind with value 1 uses entry 0; a kind of value 0 would wrap round to an index far
    // outside the tallies.
    LoadTally& tally = gLoadTallies[static_cast<std::size_t>(kind) - 1];

    RunWindow& window = MainWindow();
    const FileLayout layout = GetFileLayout(kind);
    RefusalPause refusalPause(window);
    const RetryDecision retry = refusalPause.Decision();
    const std::unique_ptr<PasswordFile> passwordFile = OpenPasswordFile(kind, retry);
    LocalDispatch localDispatch(window, retry);
    LineDispatch& lines = dispatch != nullptr ? *dispatch : localDispatch;
    // LoadFile keeps ownership of the password file and destroys it on return, so a dispatch must
    // not use the pointer after that.
    lines.BeginFile(kind, passwordFile.get());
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
    if (gbResumed) rejects.DropLinesAfter(linesLoadedBefore);
    // Set when the operator cancelled while the load waited for a line's target.
    std::optional<int32_t> cancelledAt;
    // A line finished: counted, and told to the window.
    const auto count = [&](int32_t number, std::string_view account, LineOutcome outcome,
                           std::span<const std::string> errors) {
        tally.Count(outcome);
        window.LineFinished({fileName, number, account, outcome, errors});
    };
    // A line applied: its failure logged, its rejected part written, counted.
    const auto finishApplied = [&](int32_t number, const std::string& text,
                                   const DirectiveState& lineState, std::string_view account,
                                   const OperationResult& result) {
        // Must come before lineDone notes this line, so that the journal does not take it as done
        // and a resume starts from it.
        if (result.TargetUnreachable()) NoteTargetLost();
        if (result.failed) {
            WriteLog("The above error(s) occurred on line " + std::to_string(number), "");
            rejectedSeen = true;
            rejects.Write(number, RejectedPartOfLine(kind, text, result), lineState);
        }
        count(number, account, OutcomeOf(result), result.errors);
    };
    // Whatever the line was, once it is finished.
    const auto lineDone = [&](int32_t number) {
        // The journal reads this as every line up to `number` being done, which holds only if
        // callbacks run in line order.
        NoteLineLoaded(kind, number);
        window.UpdateProgress(number);
    };
    while (!file.AtEnd()) {
        window.ProcessPendingEvents();
        if (gbCancel && ConfirmCancel()) {
            lines.Drain();
            // The last line read is finished once Drain returns, so it is the last one done.
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
        if (lineNumber % kRepaintEveryLines == 0) window.Repaint();
        if (lineNumber % kPauseEveryLines == 0 && lineNumber >= linesLoadedBefore) {
            SaveLoadJournal();
            if (gbLoadPauses) platform::system::Sleep(kPauseMilliseconds);
        }

        // Invalid and valid lines are finished with what they came to; any other at once.
        bool handedOver = false;
        switch (ReadDataLine(file, layout, fields, lineNumber, &lineText)) {
            case ReadResult::EndOfFile:
                break;
            case ReadResult::Directive:
                // Takes effect at once, even on a line being passed over. Lines handed over
                // earlier are unaffected in their rejects, since each callback holds its own copy
                // of the state.
                ApplyDirective(kind, fields.Value(1), state);
                break;
            case ReadResult::InvalidData:
                // The interrupted load dealt with this line already. Leaving handedOver false
                // still gets it noted as done below.
                if (lineNumber <= linesLoadedBefore) break;
                handedOver = true;
                // Goes through After to take its turn behind valid lines still in progress.
                // Number, reason, text and state are copied because the next read reuses those
                // variables.
                lines.After([&, lineNumber, reason = fields.Value(1), text = std::string(lineText),
                             lineState = state] {
                    WriteLog("Line " + std::to_string(lineNumber) + ": " + reason);
                    invalidSeen = true;
                    rejects.Write(lineNumber, text, lineState);
                    count(lineNumber, "", LineOutcome::Failed, std::span(&reason, 1));
                    lineDone(lineNumber);
                });
                break;
            case ReadResult::ValidData:
                // A held line is the exception: it lies before the resume point but is still
                // unconfirmed, so it goes to the dispatch again.
                if (lineNumber <= linesLoadedBefore && !HeldBefore(kind, lineNumber)) break;
                handedOver = true;
                // The next read overwrites `fields` and a directive changes `state`, so a dispatch
                // that works later must copy what it needs.
                lines.Apply(lineNumber, fields, state,
                            [&, lineNumber, text = std::string(lineText), lineState = state,
                             account = fields.Value(1)](const LineEnd& end) {
                                if (end.cancelled()) {
                                    cancelledAt = lineNumber;
                                    return;
                                }
                                if (end.decided) {
                                    count(lineNumber, account, *end.decided, {});
                                } else {
                                    finishApplied(lineNumber, text, lineState, account,
                                                  *end.applied);
                                }
                                lineDone(lineNumber);
                            });
                break;
        }
        if (cancelledAt) {
            lines.Drain();
            glAbandonLine = *cancelledAt - 1;
            return LoadResult::Abandoned;
        }
        // Directives and passed-over lines also wait their turn, or the journal could move past a
        // valid line that is still being applied.
        if (!handedOver) lines.After([&lineDone, lineNumber] { lineDone(lineNumber); });
        // The operator can also cancel during a pause over a refusal. This line has then been
        // handed over and is finished after Drain, so it counts as done, unlike one cancelled
        // through cancelledAt.
        if (refusalPause.cancelConfirmed()) {
            lines.Drain();
            glAbandonLine = lineNumber;
            return LoadResult::Abandoned;
        }
    }
    // The callbacks set invalidSeen and rejectedSeen, so the result below is right only after the
    // last of them has run.
    lines.Drain();
    window.FinishProgress(kind);
    return invalidSeen || rejectedSeen ? LoadResult::Rejected : LoadResult::Applied;
}

}  // namespace orvenda
