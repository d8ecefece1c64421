#pragma once

// What the tests that run the program as a process share: file descriptors and children that
// are closed and killed whatever happens, and reading their output against a deadline so
// that a test fails instead of hanging.

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <string>
#include <utility>
#include <vector>

namespace orvenda::testing {

// Long enough for a run of several seconds under the sanitizers; only a broken run waits it.
inline constexpr std::chrono::seconds kProcessTimeout{60};

class UniqueFd {
  public:
    UniqueFd() = default;
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd();
    UniqueFd(UniqueFd&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    UniqueFd& operator=(UniqueFd&& other) noexcept;

    int get() const { return fd_; }
    void reset();

  private:
    int fd_ = -1;
};

// A child process, killed and reaped if it is still running when the object goes.
class ChildProcess {
  public:
    explicit ChildProcess(pid_t pid) : pid_(pid) {}
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void Signal(int signal) const;
    // Its exit status, as a shell gives it (128 + the signal that ended it), or -1 when it
    // did not end in time and was killed.
    int Wait();

  private:
    pid_t pid_;
};

// Output read from one descriptor so far.
struct OutputStream {
    UniqueFd fd;
    std::string text;
    bool open = true;
};

// Reads from the streams until `done()` holds (true), or until every stream has ended or the
// deadline has passed (false).
bool ReadUntil(std::initializer_list<OutputStream*> streams, const std::function<bool()>& done);

// `program` and `arguments` as execv takes them; the strings must outlive the result.
std::vector<char*> ArgumentVector(const std::string& program,
                                  const std::vector<std::string>& arguments);

}  // namespace orvenda::testing
