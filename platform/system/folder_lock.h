#pragma once

// An exclusive advisory lock on a folder, so that only one process at a time works with the
// files in it. The lock is taken on the folder itself, which needs no file of its own and
// works in a folder that cannot be written; the kernel releases it when the process ends,
// however it ends.

#include <sys/types.h>

#include <string>

namespace platform::system {

class FolderLock {
  public:
    // Tries once, without waiting. Throws std::system_error when the folder cannot be opened.
    explicit FolderLock(const std::string& folder);
    ~FolderLock();
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;

    bool held() const { return held_; }

    // When the lock is not held: the process that holds it, or 0 when that cannot be told.
    pid_t holder() const { return holder_; }

  private:
    int fd_ = -1;
    bool held_ = false;
    pid_t holder_ = 0;
};

// The command name of process `pid` ("orvenda"), or empty when it cannot be read.
std::string ProcessName(pid_t pid);

}  // namespace platform::system
