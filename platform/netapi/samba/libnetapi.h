#pragma once

// Samba's libnetapi, included by the samba provider only. Its C declarations live in the
// global namespace (::NetUserAdd, ::USER_INFO_3) beside ours in netapi::, but a few of its
// constants are macros that would rewrite our own declarations of the same names: they go,
// and our netapi.h constants (same values) stand for them.

#include <netapi.h>

#undef ERROR_MORE_DATA
#undef FILTER_NORMAL_ACCOUNT
#undef TIMEQ_FOREVER
#undef USER_PRIV_GUEST
#undef USER_PRIV_USER
#undef USER_PRIV_ADMIN
#undef DS_FORCE_REDISCOVERY
#undef DS_DIRECTORY_SERVICE_REQUIRED
#undef DS_PDC_REQUIRED
#undef DS_WRITABLE_REQUIRED
#undef DS_RETURN_DNS_NAME
#undef DS_RETURN_FLAT_NAME
#undef DS_PDC_FLAG
#undef DS_WRITABLE_FLAG
#undef DS_DNS_DOMAIN_FLAG
#undef DS_NETBIOS_ADDRESS

#include <memory>

#include "platform/netapi/netapi.h"

namespace netapi::samba {

// A result buffer that libnetapi allocated, given back to libnetapi.
struct LibnetapiFree {
    void operator()(void* buffer) const { ::NetApiBufferFree(buffer); }
};
using LibnetapiBuffer = std::unique_ptr<uint8_t, LibnetapiFree>;

template <typename Entry>
const Entry* EntriesOf(const LibnetapiBuffer& buffer) {
    return reinterpret_cast<const Entry*>(buffer.get());
}

// An input structure as libnetapi's calls take it (they are not const-correct).
template <typename Info>
uint8_t* AsInput(Info& info) {
    return reinterpret_cast<uint8_t*>(&info);
}

// Where libnetapi writes the failing member of an input: the caller's, or a scratch one when
// the caller passes none (libnetapi requires one).
class ParameterError {
  public:
    explicit ParameterError(uint32_t* callers) : target_(callers != nullptr ? callers : &own_) {}
    ParameterError(const ParameterError&) = delete;
    ParameterError& operator=(const ParameterError&) = delete;
    uint32_t* get() { return target_; }

  private:
    uint32_t own_ = 0;
    uint32_t* target_;
};

// libnetapi's resume handle: the caller's, or a scratch one when the caller passes none. After
// the last page it is 0 again, as a caller's next enumeration expects; libnetapi leaves it at
// the end of the list.
class ResumeHandle {
  public:
    explicit ResumeHandle(uint32_t* callers) : target_(callers != nullptr ? callers : &own_) {}
    ResumeHandle(const ResumeHandle&) = delete;
    ResumeHandle& operator=(const ResumeHandle&) = delete;
    uint32_t* get() { return target_; }
    void Finish(uint32_t status) {
        if (status == 0) *target_ = 0;
    }

  private:
    uint32_t own_ = 0;
    uint32_t* target_;
};

// libnetapi's status as a number: its NET_API_STATUS is an enum.
inline NET_API_STATUS StatusOf(::NET_API_STATUS status) {
    return static_cast<NET_API_STATUS>(status);
}

}  // namespace netapi::samba
