#include "program/load/refusal_pause.h"

#include <cstdint>

#include "platform/system/sleep.h"
#include "program/run/prompts.h"
#include "program/run/run_state.h"

namespace orvenda {
namespace {

// A breather long enough for a busy database to be let go, a few times.
constexpr int kResourceRetries = 3;
constexpr uint32_t kResourceRetryMilliseconds = 2000;

}  // namespace

bool RefusalPause::TryAgain(int refusals) {
    if (refusals > kResourceRetries || cancelConfirmed_) return false;
    platform::system::Sleep(kResourceRetryMilliseconds);
    window_.ProcessPendingEvents();
    if (gbCancel && ConfirmCancel()) {
        cancelConfirmed_ = true;
        return false;
    }
    return true;
}

}  // namespace orvenda
