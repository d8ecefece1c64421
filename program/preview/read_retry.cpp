/*
 * Wraps one RefusalPause in a callable that decides whether a refused read is tried again; a
 * cancel confirmed during its pause leaves as a RunError.
 */
#include "program/preview/read_retry.h"

#include <utility>

#include "program/run/run_error.h"
#include "program/run/run_window.h"

namespace orvenda {

ReadRetry::ReadRetry(std::string cancelled)
    : refusalPause_(MainWindow()), cancelled_(std::move(cancelled)) {}

RetryDecision ReadRetry::Decision() {
    return [this](int refusals) {
        const bool again = refusalPause_.TryAgain(refusals);
        if (refusalPause_.cancelConfirmed()) throw RunError(cancelled_);
        return again;
    };
}

}  // namespace orvenda
