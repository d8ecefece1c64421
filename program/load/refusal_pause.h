#pragma once

// How a run answers a call that the target refuses for want of resources (or because another
// program keeps the database busy): a pause in which the window takes a Cancel, then the same
// call again, a few times. The load pass, the connection test and the preview share it.

#include "program/accounts/operation_result.h"
#include "program/run/run_window.h"

namespace orvenda {

// Decides on each refused call. A cancel confirmed during a pause ends the retries; the
// caller then stops after the step it is in.
class RefusalPause {
  public:
    explicit RefusalPause(RunWindow& window) : window_(window) {}

    bool TryAgain(int refusals);

    // TryAgain as the operations take it; valid while this object lives.
    RetryDecision Decision() {
        return [this](int refusals) { return TryAgain(refusals); };
    }

    bool cancelConfirmed() const { return cancelConfirmed_; }

  private:
    RunWindow& window_;
    bool cancelConfirmed_ = false;
};

}  // namespace orvenda
