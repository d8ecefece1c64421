/*
 * Closes descriptors, ends and reaps a child process, and gathers its output by polling under a
 * deadline. Wait and ReadUntil each count kProcessTimeout from their own call. The child's pid_
 * ties Wait, Signal and the destructor together: once Wait has reaped the child it sets pid_ to
 * -1, and the other two then do nothing.
 */
#include "tests/batch/child_process.h"

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <thread>

namespace orvenda::testing {
namespace {
constexpr std::chrono::milliseconds kReapInterval{10};
}

UniqueFd::~UniqueFd() { reset(); }

UniqueFd& UniqueFd::operator=(UniqueFd&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

void UniqueFd::reset() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
}

ChildProcess::~ChildProcess() {
    if (pid_ <= 0) return;
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
}

void ChildProcess::Signal(int signal) const {
    if (pid_ > 0) kill(pid_, signal);
}

int ChildProcess::Wait() {
    const auto deadline = std::chrono::steady_clock::now() + kProcessTimeout;
    int status = 0;
    // With WNOHANG, 0 means the child is still running.
    while (waitpid(pid_, &status, WNOHANG) == 0) {
        if (std::chrono::steady_clock::now() >= deadline) return -1;  // the destructor kills it
        std::this_thread::sleep_for(kReapInterval);
    }
    // A reaped pid may be given to another process, so it must not be signalled again.
    pid_ = -1;
    if (WIFEXITED(status)) return WEXITSTATUS(status);
    // A child ended by SIGKILL, signal 9, gives 137.
    return WIFSIGNALED(status) ? 128 + WTERMSIG(status) : -1;
}

bool ReadUntil(std::initializer_list<OutputStream*> streams, const std::function<bool()>& done) {
    const auto deadline = std::chrono::steady_clock::now() + kProcessTimeout;
    while (!done()) {
        std::vector<pollfd> ready;
        std::vector<OutputStream*> polled;
        for (OutputStream* stream : streams) {
            // An ended stream would make poll return at once every time, turning the loop into a
            // spin.
            if (!stream->open) continue;
            ready.push_back({stream->fd.get(), POLLIN, 0});
            polled.push_back(stream);
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (ready.empty() || left.count() <= 0) return false;
        if (poll(ready.data(), ready.size(), static_cast<int>(left.count())) < 0) {
            // Going round again recomputes the time left, so interruptions don't extend the
            // deadline.
            if (errno == EINTR) continue;
            return false;
        }
        for (std::size_t i = 0; i < ready.size(); ++i) {
            // Any event leads to a read, not just POLLIN: a hang-up is noticed by read returning 0
            // or an error.
            if (ready[i].revents == 0) continue;
            char buffer[4096];
            const ssize_t count = read(ready[i].fd, buffer, sizeof buffer);
            if (count > 0) {
                polled[i]->text.append(buffer, static_cast<std::size_t>(count));
            } else if (count == 0 || errno != EINTR) {
                polled[i]->open = false;  // a terminal's other side answers EIO once closed
            }
        }
    }
    return true;
}

std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments) {
    std::vector<char*> argv{const_cast<char*>(program.c_str())};
    for (const std::string& argument : arguments)
        argv.push_back(const_cast<char*>(argument.c_str()));
    // execv finds the end of the arguments by this null pointer.
    argv.push_back(nullptr);
    return argv;
}

}  // namespace orvenda::testing
