/*
 * Moves a load from a controller that stopped answering to another, and decides which lines may be
 * applied there. CarryOn drives it: it waits, switches gsServer, rechecks recent creates on the
 * new server, then finishes, holds or reapplies the line in flight as DecideLine says. A held line
 * goes to the unconfirmed lines, which make later lines naming its accounts wait, and to the
 * journal, from which a resumed load takes it up again through SettleHeldLine.
 * DecideAfterResumePoint does the same for lines the journal may have missed.
 */
#include "program/load/controller_failover.h"

#include <chrono>
#include <optional>
#include <string>

#include "program/accounts/domain_controllers.h"
#include "program/load/account_presence.h"
#include "program/load/controller_finder.h"
#include "program/load/load_journal.h"
#include "program/load/target_wait.h"
#include "program/load/unconfirmed_lines.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"

namespace orvenda {
namespace {

// A kind's value is one more than its place among the tallies: value 1 is at index 0.
LoadTally& TallyOf(FileKind kind) { return gLoadTallies[static_cast<std::size_t>(kind) - 1]; }

// What a line held back may have made on the dead controller alone: the accounts of a create.
std::vector<std::string> AccountsMadeBy(LineEffect effect, const DataLineItem& item) {
    return effect == LineEffect::Creates ? item.Names() : std::vector<std::string>{};
}

// The lines of `kind`'s file make the accounts they name.
bool MakesAccounts(FileKind kind) { return kind != FileKind::Relationship && IsAddAction(); }

}  // namespace

bool ControllerFailover::HoldIfItNeedsTheDeadController(int32_t lineNumber,
                                                        const DataLineItem& item) {
    const UnconfirmedLines& unconfirmed = LoadUnconfirmedLines();
    if (!unconfirmed.NeedsAwaited(item.Names())) return false;
    // This line was not sent anywhere, so it adds no accounts of its own to those awaited.
    Hold(kind_, lineNumber, {}, unconfirmed.awaitedController());
    return true;
}

std::optional<LineOutcome> ControllerFailover::SettleHeldLine(int32_t lineNumber,
                                                              const DataLineItem& item) {
    const std::string awaited = AwaitedController();
    const std::string line = "Line " + std::to_string(lineNumber) + ": ";
    if (!ControllerAnswers(awaited)) {
        WriteLog(line + "still unconfirmed until " + awaited +
                 " returns: start it, then resume again");
        // BeginLoadJournal carried the held line over, so the journal needs no new entry. The
        // names are awaited again so that this run's later lines that need them are held too.
        LoadUnconfirmedLines().Await(
            MakesAccounts(kind_) ? item.Names() : std::vector<std::string>{}, awaited);
        return LineOutcome::Unconfirmed;
    }
    NoteLineSettled(kind_, lineNumber);
    // A membership line makes no account whose presence could prove it was applied, so it goes on
    // to be applied again.
    if (MakesAccounts(kind_) && PresenceOn(awaited, item.Names()) == Presence::AllThere) {
        WriteLog(line + "settled: made on " + awaited);
        return LineOutcome::Created;
    }
    WriteLog(line + "settled: " + awaited + " answers, the line is applied now");
    return std::nullopt;
}

std::optional<LineOutcome> ControllerFailover::DecideAfterResumePoint(int32_t lineNumber,
                                                                      const DataLineItem& item) {
    const std::string before = ServerThatMayHaveApplied(kind_, lineNumber);
    // Empty means the line is outside the stretch that the earlier run may have applied
    // unrecorded. The same server needs no decision, since it holds whatever that run did there.
    if (before.empty() || SameController(before, gsServer)) return std::nullopt;
    const std::string line = "Line " + std::to_string(lineNumber) + ": ";
    if (ControllerAnswers(before)) {
        if (!MakesAccounts(kind_) || PresenceOn(before, item.Names()) != Presence::AllThere) {
            return std::nullopt;
        }
        WriteLog(line + "found made on " + before);
        return LineOutcome::Created;
    }
    // No call result is left from the interrupted run, so EffectOf cannot be used: the effect
    // comes from the action and the file kind. On an add, a user or group line counts as a create
    // even if the account was there before.
    const LineEffect effect = !IsAddAction()         ? LineEffect::Deletes
                              : MakesAccounts(kind_) ? LineEffect::Creates
                                                     : LineEffect::Changes;
    switch (DecideLine(effect, PresenceOn(gsServer, item.Names()))) {
        case LineDecision::Done:
            WriteLog(line + "found made on " + gsServer);
            return effect == LineEffect::Deletes ? LineOutcome::Deleted : LineOutcome::Created;
        case LineDecision::Hold:
            Hold(kind_, lineNumber, AccountsMadeBy(effect, item), before);
            return LineOutcome::Unconfirmed;
        case LineDecision::Apply:
            break;
    }
    return std::nullopt;
}

void ControllerFailover::NoteApplied(int32_t lineNumber, const DataLineItem& item,
                                     const OperationResult& result) {
    // An add that sent no create, because the account was there, is not remembered: only a new
    // account could be made twice.
    if (OutcomeOf(result) != LineOutcome::Created || item.EffectOf(result) != LineEffect::Creates)
        return;
    LoadUnconfirmedLines().NoteApplied(
        {kind_, lineNumber, item.Names(), LineEffect::Creates, std::chrono::steady_clock::now()});
}

LineAfterLoss ControllerFailover::CarryOn(int32_t lineNumber, const DataLineItem& item,
                                          OperationResult& result, const RetryDecision& retry) {
    // Each controller is waited for once per line: one that answers again but still fails
    // the line counts as dead.
    bool waited = false;
    // With controller A lost, the first pass waits for A and applies the line there again if it
    // answers. If that try fails as well, the next pass skips the wait and switches to B. The flag
    // is cleared before the switch, so B gets a wait of its own if it is lost on this line too.
    while (result.TargetUnreachable()) {
        const std::string dead = gsServer;
        if (!waited) {
            waited = true;
            WriteLog(dead + " does not answer: waiting " + std::to_string(glTargetWaitSeconds) +
                     " s before trying it again");
            if (!WaitForTarget(window_, dead, glTargetWaitSeconds)) return LineAfterLoss::Cancelled;
            if (ControllerAnswers(dead)) {
                // The same controller holds what it made before it stopped answering: the line
                // applied again there finds it.
                WriteLog(dead + " answers again: the load goes on there");
                result = item.Apply(retry);
                continue;
            }
        }
        waited = false;
        // The order matters: the checks below ask gsServer, which must already be the new
        // controller. Recent lines are held before NeedsAwaited is asked, so that a line in flight
        // naming one of their accounts is held with them.
        SwitchFrom(dead, lineNumber);
        HoldRecentLinesMissingAfter(dead);
        // The result still describes the try on the dead controller, so the effect is read before
        // Apply replaces it.
        const LineEffect effect = item.EffectOf(result);
        const LineDecision decision = LoadUnconfirmedLines().NeedsAwaited(item.Names())
                                          ? LineDecision::Hold
                                          : DecideLine(effect, PresenceOn(gsServer, item.Names()));
        // A create in flight left its password pending: it is settled where the account is
        // found, else it waits with the line.
        if (effect == LineEffect::Creates && passwords_ != nullptr) {
            passwords_->SettleOnOrKeep(gsServer);
        }
        switch (decision) {
            case LineDecision::Done:
                WriteLog("Line " + std::to_string(lineNumber) + ": found made on " + gsServer);
                return LineAfterLoss::Done;
            case LineDecision::Hold:
                Hold(kind_, lineNumber, AccountsMadeBy(effect, item), dead);
                return LineAfterLoss::Held;
            case LineDecision::Apply:
                result = item.Apply(retry);
                break;
        }
    }
    return LineAfterLoss::Applied;
}

void ControllerFailover::StopIfNoRelativeIdsLeft(int32_t lineNumber,
                                                 const OperationResult& result) const {
    if (!result.NoRelativeIdsLeft()) return;
    // Saves the journal and freezes its line progress before the error leaves, so that a resume
    // starts from this line.
    NoteTargetLost();
    throw RunError(gsServer +
                   " has no relative IDs left to give new accounts, and the RID master does not "
                   "answer: the load stopped at line " +
                   std::to_string(lineNumber) + " of the " + std::string(FileKindName(kind_)) +
                   ". Start the RID master again, or seize the RID master role on a domain "
                   "controller that runs (samba-tool fsmo seize --role=rid), then run "
                   "orvenda --resume.");
}

void ControllerFailover::SwitchFrom(const std::string& dead, int32_t lineNumber) {
    const std::optional<std::string> other = FindOtherController(dead);
    if (!other) {
        NoteTargetLost();
        throw RunError(dead +
                       " does not answer, and no other controller was found to go on on: "
                       "the load stopped at line " +
                       std::to_string(lineNumber) + " of the " + std::string(FileKindName(kind_)) +
                       "; the rest is left to --resume once the target answers.");
    }
    WriteLog(dead + " does not answer: the load goes on on " + *other);
    gsServer = *other;
    // Journalled at once, because a resume asks the server named there about lines applied after
    // the last save.
    NoteServerInUse(gsServer);
}

void ControllerFailover::HoldRecentLinesMissingAfter(const std::string& dead) {
    for (const RecentLine& line :
         LoadUnconfirmedLines().TakeRecent(std::chrono::steady_clock::now())) {
        // NoteApplied keeps creates only, so an account found gives Done and its line stays
        // counted as created; a missing one or an unclear answer gives Hold.
        if (DecideLine(line.effect, PresenceOn(gsServer, line.names)) != LineDecision::Hold) {
            continue;
        }
        // The line was counted as created when it was applied, so its count is moved, not added: 5
        // created and 0 unconfirmed become 4 and 1.
        TallyOf(line.kind).Recount(LineOutcome::Created, LineOutcome::Unconfirmed);
        // A recent line may come from a file loaded before the current one, so its own kind is
        // used instead of kind_.
        Hold(line.kind, line.lineNumber, line.names, dead);
    }
}

void ControllerFailover::Hold(FileKind kind, int32_t lineNumber,
                              const std::vector<std::string>& madeThere,
                              const std::string& awaited) {
    WriteLog("Line " + std::to_string(lineNumber) + ": unconfirmed until " + awaited + " returns");
    LoadUnconfirmedLines().Await(madeThere, awaited);
    NoteLineHeld(kind, lineNumber, awaited);
}

}  // namespace orvenda
