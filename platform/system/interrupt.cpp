#include "platform/system/interrupt.h"

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <system_error>

namespace platform::system {
namespace {

constexpr int kNotedSignals[] = {SIGINT, SIGTERM, SIGHUP};

volatile std::sig_atomic_t gInterrupted = 0;
volatile std::sig_atomic_t gTerminationSignal = 0;
// The end of the notice pipe that the handler writes to, or -1.
volatile std::sig_atomic_t gNoticeWrite = -1;

void NoteSignal(int signal) {
    if (signal == SIGINT) {
        gInterrupted = 1;
    } else {
        gTerminationSignal = signal;
    }
    if (gNoticeWrite >= 0) {
        // A full pipe already holds a notice; the handler must leave errno as it found it.
        const int savedErrno = errno;
        [[maybe_unused]] const ssize_t written = ::write(gNoticeWrite, "!", 1);
        errno = savedErrno;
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
    int notice[2];
    if (::pipe2(notice, O_NONBLOCK | O_CLOEXEC) != 0) {
        throw std::system_error(errno, std::generic_category(), "cannot watch for signals");
    }
    noticeRead_ = notice[0];
    gNoticeWrite = notice[1];
    try {
        Install();
    } catch (...) {
        Restore();
        throw;
    }
}

InterruptHandler::~InterruptHandler() { Restore(); }

void InterruptHandler::Install() {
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

void InterruptHandler::Restore() {
    for (int i = 0; i < installedCount_; ++i) {
        sigaction(installed_[i].signal, &installed_[i].previous, nullptr);
    }
    const int noticeWrite = gNoticeWrite;
    gNoticeWrite = -1;
    ::close(noticeWrite);
    ::close(noticeRead_);
}

void InterruptHandler::DrainNotices() const {
    char notices[64];
    while (::read(noticeRead_, notices, sizeof notices) > 0) {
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

}  // namespace platform::system
