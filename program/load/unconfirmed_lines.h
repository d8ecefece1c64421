#pragma once

// The load's record of what a controller that died may hold alone: the lines applied on the
// controller in use within the replication margin (line_decision.h), which the controller
// taking over may not hold yet, and, once it died, the accounts that only it may hold, which
// later lines must not be applied without.

#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "program/load/line_decision.h"
#include "program/run/run_state.h"

namespace orvenda {

struct RecentLine {
    FileKind kind = FileKind::Group;
    int32_t lineNumber = 0;
    std::vector<std::string> names;  // the accounts it named
    LineEffect effect = LineEffect::Changes;
    std::chrono::steady_clock::time_point appliedAt;
};

class UnconfirmedLines {
  public:
    using Clock = std::chrono::steady_clock;

    // A line that created something on the controller in use, at `now`.
    void NoteApplied(RecentLine line);
    // The lines noted within the replication margin before `now`; forgotten with them.
    std::vector<RecentLine> TakeRecent(Clock::time_point now);

    // The accounts `names` may exist on the dead `controller` alone.
    void Await(const std::vector<std::string>& names, const std::string& controller);
    // Whether a line naming `names` needs an account that only the awaited controller may hold.
    bool NeedsAwaited(const std::vector<std::string>& names) const;
    const std::string& awaitedController() const { return awaitedController_; }

  private:
    std::vector<RecentLine> recent_;
    std::set<std::string> awaitedNames_;  // upper case: account names ignore case
    std::string awaitedController_;
};

// The lines of the load held back, unconfirmed, as its tallies count them.
int32_t UnconfirmedLineCount();

// What the completion text adds when the last load held lines back: how many, the
// controller they wait for, and what to do; empty when none.
std::string UnconfirmedNote();

// The load's one record, started afresh with each load.
UnconfirmedLines& LoadUnconfirmedLines();
void ForgetUnconfirmedLines();

}  // namespace orvenda
