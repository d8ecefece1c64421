#pragma once

// How a load carries on when the controller it loads on stops answering: it waits for it
// with a countdown and tries it again; still dead, it goes on on another writable controller
// of the domain, deciding the line in flight and the lines just applied from what that one
// holds, and holding back what only the dead one can tell; with no other, it stops where it
// is, for --resume. It stops the same way when the controller it goes on on has no relative
// IDs left to give new accounts, which it gets only from the RID master.

#include <cstdint>
#include <optional>

#include "program/load/data_line_item.h"
#include "program/load/passwords.h"
#include "program/run/run_window.h"

namespace orvenda {

// What became of a line whose target stopped answering.
enum class LineAfterLoss {
    Applied,    // applied on a controller that answers: its result says how it went
    Done,       // the controller taking over holds what the line made
    Held,       // unconfirmed until the dead controller answers again
    Cancelled,  // the operator cancelled while the load waited
};

class ControllerFailover {
  public:
    ControllerFailover(FileKind kind, RunWindow& window, PasswordFile* passwords)
        : kind_(kind), window_(window), passwords_(passwords) {}

    // Holds back line `lineNumber` when it names an account that only a dead controller may
    // hold; whether it did.
    bool HoldIfItNeedsTheDeadController(int32_t lineNumber, const DataLineItem& item);

    // Settles line `lineNumber`, which the interrupted load held back, by asking the
    // controller it waits for: its outcome when that one holds what the line makes (done) or
    // does not answer (still unconfirmed); nothing when the line is to be applied as any other.
    std::optional<LineOutcome> SettleHeldLine(int32_t lineNumber, const DataLineItem& item);

    // A line that the interrupted load may have applied after its journal's last save, on a
    // server other than the one this load goes on on: decided as a line in flight, by asking
    // that server when it answers, else from what this one holds. Its outcome when it is not
    // to be applied (done, or held back); nothing when it is.
    std::optional<LineOutcome> DecideAfterResumePoint(int32_t lineNumber, const DataLineItem& item);

    // Keeps in mind a line that made an account, for a controller that may die soon after.
    void NoteApplied(int32_t lineNumber, const DataLineItem& item, const OperationResult& result);

    // `item`, line `lineNumber`, found no target: `result` is its last try. Raises a RunError,
    // with the journal left to resume from that line, when no controller answers.
    LineAfterLoss CarryOn(int32_t lineNumber, const DataLineItem& item, OperationResult& result,
                          const RetryDecision& retry);

    // Stops the load at line `lineNumber`, with the journal left to resume from it, when
    // `result` says the controller has no relative IDs left for new accounts.
    void StopIfNoRelativeIdsLeft(int32_t lineNumber, const OperationResult& result) const;

  private:
    // Makes another controller gsServer, or stops the load; logs the switch.
    void SwitchFrom(const std::string& dead, int32_t lineNumber);
    // The lines just applied on `dead` that the new controller does not hold are held back.
    void HoldRecentLinesMissingAfter(const std::string& dead);
    // Holds back the line, logged and journalled; the accounts it was making (`madeThere`)
    // may exist on the dead controller alone, so later lines that need them wait as well.
    void Hold(FileKind kind, int32_t lineNumber, const std::vector<std::string>& madeThere,
              const std::string& awaited);

    FileKind kind_;
    RunWindow& window_;
    PasswordFile* passwords_;
};

}  // namespace orvenda
