#include "platform/netapi/samba/stdout_silence.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>

namespace netapi::samba {

StdoutSilence::StdoutSilence() {
    std::fflush(stdout);  // what the program printed before still goes out
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere < 0) return;
    saved_ = ::fcntl(STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    if (saved_ >= 0 && ::dup2(nowhere, STDOUT_FILENO) < 0) {
        ::close(saved_);
        saved_ = -1;
    }
    ::close(nowhere);
}

StdoutSilence::~StdoutSilence() {
    if (saved_ < 0) return;
    std::fflush(stdout);  // libnetapi's remarks still buffered go to /dev/null too
    ::dup2(saved_, STDOUT_FILENO);
    ::close(saved_);
}

}  // namespace netapi::samba
