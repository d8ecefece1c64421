/*
 * Tells whether a host accepts TCP connections on the SMB port, by resolving its name and trying
 * the resulting addresses in turn until one connects.
 */
#include "platform/netapi/samba/reachability.h"

#include <fcntl.h>
#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <memory>

namespace netapi::samba {
namespace {

// Counted for one address, not for the whole search: two silent addresses can take 6 seconds.
constexpr int kTimeoutMs = 3000;

struct AddressListFree {
    void operator()(addrinfo* list) const { ::freeaddrinfo(list); }
};

class Socket {
  public:
    explicit Socket(int descriptor) : descriptor_(descriptor) {}
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    ~Socket() {
        if (descriptor_ >= 0) ::close(descriptor_);
    }
    int get() const { return descriptor_; }

  private:
    int descriptor_;
};

bool Connects(const addrinfo& address) {
    const Socket socket(
        ::socket(address.ai_family, address.ai_socktype | SOCK_NONBLOCK | SOCK_CLOEXEC, 0));
    if (socket.get() < 0) return false;
    if (::connect(socket.get(), address.ai_addr, address.ai_addrlen) == 0) return true;
    // A non-blocking connect to a remote host normally gets here with EINPROGRESS; another error
    // is final for this address.
    if (errno != EINPROGRESS) return false;
    pollfd waiting{socket.get(), POLLOUT, 0};
    if (::poll(&waiting, 1, kTimeoutMs) != 1) return false;
    // poll also wakes up for a refused connection, so SO_ERROR decides whether the handshake
    // succeeded.
    int error = 0;
    socklen_t size = sizeof(error);
    return ::getsockopt(socket.get(), SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
}

}  // namespace

bool AnswersOnSmbPort(const std::string& server) {
    addrinfo hints{};
    // The family stays unspecified, so IPv4 and IPv6 addresses are both tried.
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    const char* host = server.empty() ? "localhost" : server.c_str();
    if (::getaddrinfo(host, "445", &hints, &found) != 0) return false;
    const std::unique_ptr<addrinfo, AddressListFree> addresses(found);
    for (const addrinfo* address = found; address != nullptr; address = address->ai_next) {
        if (Connects(*address)) return true;
    }
    return false;
}

}  // namespace netapi::samba
