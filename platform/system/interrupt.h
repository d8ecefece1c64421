#pragma once

// Ctrl-C during a run stands for the Cancel button; SIGTERM and SIGHUP (a shutdown, a closed
// session) for Cancel answered Yes at once. The signal handler only notes the signal; the
// front end acts on it where the window would process its events, and a question that waits
// for an answer notices it at once. So a signal never ends the process between two steps that
// belong together, such as adding the test user and deleting it again.

#include <signal.h>

namespace platform::system {

// Notes every SIGINT, SIGTERM and SIGHUP while it lives, then restores the handling it found.
// A signal that the process was started to ignore (SIGINT in a background job, SIGHUP under
// nohup) stays ignored.
class InterruptHandler {
  public:
    InterruptHandler();
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

    // A descriptor that becomes readable when a signal is noted, for an event loop that waits
    // on descriptors rather than in WaitForInputOrInterrupt.
    int noticeDescriptor() const { return noticeRead_; }
    // Reads away the notices that the descriptor holds, so that it waits for the next signal.
    void DrainNotices() const;

  private:
    void Install();
    void Restore();

    struct Installed {
        int signal;
        struct sigaction previous;
    };
    Installed installed_[3]{};
    int installedCount_ = 0;
    int noticeRead_ = -1;
};

// Whether a SIGINT arrived since the last call.
bool TakeInterrupt();

// The SIGTERM or SIGHUP that asked the process to stop, or 0. It stays noted for good.
int TerminationSignal();

enum class InputWait { Ready, Interrupted };

// Waits until `fd` can be read (input, its end or an error) or one of the signals arrives. A
// signal that arrived before (a SIGINT not taken yet, any termination signal) counts as well.
InputWait WaitForInputOrInterrupt(int fd);

}  // namespace platform::system
