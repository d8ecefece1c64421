#include "program/batch/interrupt.h"

#include <poll.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace orvenda::batch {
namespace {

constexpr int kNotedSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gTerminationSignal = 0;

void NoteSignal(int signal) {
    if (signal == SIGINT) {
        gInterrupted = 1;
    } else {
        gTerminationSignal = signal;
    }
}

// Holds the noted signals back for its lifetime; `unblocked()` is the mask that lets them
// through again.
class SignalBlock {
  public:
    SignalBlock() {
        sigset_t noted;
        sigemptyset(&noted);
        for (const int signal : kNotedSignals) sigaddset(&noted, signal);
        pthread_sigmask(SIG_BLOCK, &noted, &previous_);
    }
    ~SignalBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SignalBlock(const SignalBlock&) = delete;
    SignalBlock& operator=(const SignalBlock&) = delete;

    const sigset_t& unblocked() const { return previous_; }

  private:
    sigset_t previous_{};
};

}  // namespace

InterruptHandler::InterruptHandler() {
    gInterrupted = 0;
    gTerminationSignal = 0;
    for (const int signal : kNotedSignals) {
        struct sigaction current {};
        if (sigaction(signal, nullptr, &current) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot read signal handling");
        }
        if (current.sa_handler == SIG_IGN) continue;

        struct sigaction action {};
        action.sa_handler = NoteSignal;
        sigemptyset(&action.sa_mask);
        // Restarting keeps a signal from failing the engine's reads and writes half-way; the
        // wait for an answer uses ppoll, which a signal interrupts whatever the flags.
        action.sa_flags = SA_RESTART;
        Installed& installed = installed_[installedCount_];
        if (sigaction(signal, &action, &installed.previous) != 0) {
            throw std::system_error(errno, std::generic_category(), "cannot handle signals");
        }
        installed.signal = signal;
        ++installedCount_;
    }
}

InterruptHandler::~InterruptHandler() {
    for (int i = 0; i < installedCount_; ++i) {
        sigaction(installed_[i].signal, &installed_[i].previous, nullptr);
    }
}

bool TakeInterrupt() {
    if (gInterrupted == 0) return false;
    gInterrupted = 0;
    return true;
}

int TerminationSignal() { return gTerminationSignal; }

InputWait WaitForInputOrInterrupt(int fd) {
    // With the signals held back between the check and the wait, none can slip in unnoticed:
    // ppoll lets them through only while it waits.
    const SignalBlock block;
    pollfd input{fd, POLLIN, 0};
    while (true) {
        if (TakeInterrupt() || TerminationSignal() != 0) return InputWait::Interrupted;
        const int ready = ppoll(&input, 1, nullptr, &block.unblocked());
        if (ready > 0 || (ready < 0 && errno != EINTR)) return InputWait::Ready;
    }
}

}  // namespace orvenda::batch
