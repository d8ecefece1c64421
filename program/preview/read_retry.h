#pragma once

// The retries of the reads of a pass that changes nothing (the preview, the verify): a busy
// target gets the load's pauses, and a cancel confirmed in one ends the pass.

#include <string>

#include "program/accounts/operation_result.h"
#include "program/load/refusal_pause.h"

namespace orvenda {

class ReadRetry {
  public:
    // `cancelled`: the RunError's text when the operator cancels in a pause.
    explicit ReadRetry(std::string cancelled);

    // Valid while this object lives.
    RetryDecision Decision();

  private:
    RefusalPause refusalPause_;
    std::string cancelled_;
};

}  // namespace orvenda
