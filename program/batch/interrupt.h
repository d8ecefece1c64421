#pragma once

// Ctrl-C in a batch run stands for the window's Cancel button. The signal handler only notes
// the signal; the terminal window acts on it where the window would process its events, and
// a question that waits for an answer notices it at once.

#include <signal.h>

namespace orvenda::batch {

// Notes every SIGINT while it lives, then restores the handling it found. A SIGINT that the
// process was started to ignore (a background job) stays ignored.
class InterruptHandler {
  public:
    InterruptHandler();
    ~InterruptHandler();
    InterruptHandler(const InterruptHandler&) = delete;
    InterruptHandler& operator=(const InterruptHandler&) = delete;

  private:
    struct sigaction previous_ {};
    bool installed_ = false;
};

// Whether a SIGINT arrived since the last call.
bool TakeInterrupt();

enum class InputWait { Ready, Interrupted };

// Waits until `fd` can be read (input, its end or an error) or a SIGINT arrives. A SIGINT that
// arrived before and was not taken yet counts as well.
InputWait WaitForInputOrInterrupt(int fd);

}  // namespace orvenda::batch
