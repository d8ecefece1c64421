#pragma once

// One run at a time per state folder (where the run's files go, normally the program folder):
// a run, a check or a connection test holds the lock
// from before it touches the run log or the password file until its outcome is recorded, so
// that no other process replaces either file meanwhile.

#include <memory>
#include <string>

#include "platform/system/folder_lock.h"

namespace orvenda {

class RunLock {
  public:
    // Makes the state folder when it is missing and locks it, or raises a RunError: why the
    // folder cannot be made, or the process of the other run.
    RunLock();

  private:
    explicit RunLock(const std::string& folder);

    platform::system::FolderLock lock_;
};

// The lock for a command that is about to start; when it cannot be had, the operator is told
// why in a message box, the reason is left in gsLastError and the result is empty.
std::unique_ptr<RunLock> LockForCommand();

}  // namespace orvenda
