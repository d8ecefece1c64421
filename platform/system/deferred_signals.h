#pragma once

// Holds back the signals that ask a process to stop (SIGINT, SIGTERM, SIGHUP, SIGQUIT) for a
// few steps that must not be split, such as adding a test account and deleting it again.
// Whatever arrived meanwhile is delivered when the object goes.

#include <signal.h>

namespace platform::system {

class DeferredSignals {
  public:
    DeferredSignals();
    ~DeferredSignals();
    DeferredSignals(const DeferredSignals&) = delete;
    DeferredSignals& operator=(const DeferredSignals&) = delete;

  private:
    sigset_t previous_{};
};

}  // namespace platform::system
