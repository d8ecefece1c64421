#pragma once

// What a load, or a preview, does when the target refuses a call for want of resources (or
// because another program keeps the database busy): a breather, then the same call again, a few
// times (operation_result.h, RetryDecision).

#include "program/run/run_window.h"

namespace orvenda {

// Decides on each refused call: a pause in which the window takes a Cancel, then the same call
// again, a few times. A cancel confirmed during the pause ends the retries.
class RefusalPause {
  public:
    explicit RefusalPause(RunWindow& window) : window_(window) {}

    bool TryAgain(int refusals);

    bool cancelConfirmed() const { return cancelConfirmed_; }

  private:
    RunWindow& window_;
    bool cancelConfirmed_ = false;
};

}  // namespace orvenda
