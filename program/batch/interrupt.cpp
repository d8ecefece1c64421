#include "program/batch/interrupt.h"

#include <poll.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace orvenda::batch {
namespace {

volatile std::sig_atomic_t gInterrupted = 0;

void NoteInterrupt(int /*signal*/) { gInterrupted = 1; }

// Holds SIGINT back for its lifetime; `unblocked()` is the mask that lets it through again.
class SigintBlock {
  public:
    SigintBlock() {
        sigset_t sigint;
        sigemptyset(&sigint);
        sigaddset(&sigint, SIGINT);
        pthread_sigmask(SIG_BLOCK, &sigint, &previous_);
    }
    ~SigintBlock() { pthread_sigmask(SIG_SETMASK, &previous_, nullptr); }
    SigintBlock(const SigintBlock&) = delete;
    SigintBlock& operator=(const SigintBlock&) = delete;

    const sigset_t& unblocked() const { return previous_; }

  private:
    sigset_t previous_{};
};

}  // namespace

InterruptHandler::InterruptHandler() {
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot read the Ctrl-C handling");
    }
    if (current.sa_handler == SIG_IGN) return;

    struct sigaction action {};
    action.sa_handler = NoteInterrupt;
    sigemptyset(&action.sa_mask);
    // Restarting keeps a Ctrl-C from failing the engine's reads and writes half-way; the wait
    // for an answer uses ppoll, which a signal interrupts whatever the flags.
    action.sa_flags = SA_RESTART;
    gInterrupted = 0;
    if (sigaction(SIGINT, &action, &previous_) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot handle Ctrl-C");
    }
    installed_ = true;
}

InterruptHandler::~InterruptHandler() {
    if (installed_) sigaction(SIGINT, &previous_, nullptr);
}

bool TakeInterrupt() {
    if (gInterrupted == 0) return false;
    gInterrupted = 0;
    return true;
}

InputWait WaitForInputOrInterrupt(int fd) {
    // With SIGINT held back between the check and the wait, none can slip in unnoticed: ppoll
    // lets it through only while it waits.
    const SigintBlock block;
    pollfd input{fd, POLLIN, 0};
    while (true) {
        if (TakeInterrupt()) return InputWait::Interrupted;
        const int ready = ppoll(&input, 1, nullptr, &block.unblocked());
        if (ready > 0 || (ready < 0 && errno != EINTR)) return InputWait::Ready;
    }
}

}  // namespace orvenda::batch
