/*
 * Takes a non-blocking flock on an open folder and keeps the descriptor for as long as the lock is
 * held. When another process has the lock, construction still succeeds, and FlockHolder searches
 * /proc/locks for its pid by device and inode.
 */
#include "platform/system/folder_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <system_error>

namespace platform::system {
namespace {

// The process that holds a flock on the file with `status`, from the kernel's lock table,
// whose lines read "1: FLOCK  ADVISORY  WRITE 1234 08:01:5678 0 EOF" (device in hex).
pid_t FlockHolder(const struct stat& status) {
    std::ifstream locks("/proc/locks");
    std::string line;
    while (std::getline(locks, line)) {
        std::istringstream fields(line);
        std::string number, kind, mode, access, file;
        pid_t pid = 0;
        if (!(fields >> number >> kind) || kind == "->") continue;  // "->": a waiter
        if (!(fields >> mode >> access >> pid >> file) || kind != "FLOCK") continue;
        unsigned int devMajor = 0, devMinor = 0;
        unsigned long inode = 0;
        if (std::sscanf(file.c_str(), "%x:%x:%lu", &devMajor, &devMinor, &inode) != 3) continue;
        // All three must match, as inode numbers repeat across devices: "08:01:5678" means major
        // 8, minor 1, inode 5678.
        if (devMajor == major(status.st_dev) && devMinor == minor(status.st_dev) &&
            inode == status.st_ino) {
            return pid;
        }
    }
    return 0;
}

}  // namespace

FolderLock::FolderLock(const std::string& folder)
    : fd_(::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (fd_ < 0) {
        throw std::system_error(errno, std::generic_category(), "cannot open '" + folder + "'");
    }
    if (::flock(fd_, LOCK_EX | LOCK_NB) == 0) {
        held_ = true;
        return;
    }
    // Saved first, because fstat, the search and close can all change errno.
    const int error = errno;
    struct stat status {};
    // The fstat needs the descriptor, so the holder is looked up before the close.
    if (error == EWOULDBLOCK && ::fstat(fd_, &status) == 0) holder_ = FlockHolder(status);
    ::close(fd_);
    // Keeps the destructor from closing a number that may since belong to another file.
    fd_ = -1;
    if (error != EWOULDBLOCK) {
        throw std::system_error(error, std::generic_category(), "cannot lock '" + folder + "'");
    }
}

FolderLock::~FolderLock() {
    // Closing the descriptor also gives up the lock.
    if (fd_ >= 0) ::close(fd_);
}

std::string ProcessName(pid_t pid) {
    std::ifstream comm("/proc/" + std::to_string(pid) + "/comm");
    std::string name;
    std::getline(comm, name);
    return name;
}

}  // namespace platform::system
