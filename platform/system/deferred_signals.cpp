/*
 * Blocks the stop signals in the constructing thread and puts its saved mask back on destruction.
 */
#include "platform/system/deferred_signals.h"

#include <initializer_list>

namespace platform::system {

DeferredSignals::DeferredSignals() {
    sigset_t stopping;
    sigemptyset(&stopping);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) sigaddset(&stopping, signal);
    pthread_sigmask(SIG_BLOCK, &stopping, &previous_);
}

// Restoring the mask, rather than unblocking, keeps signals blocked that already were, so nested
// objects work.
DeferredSignals::~DeferredSignals() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }

}  // namespace platform::system
