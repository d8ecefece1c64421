/*
 * Implements Provider without contacting any server. The requests ignore their arguments, which is
 * why the parameters have no names, and return ERROR_NOT_SUPPORTED at once, so output pointers and
 * counters keep whatever the caller put there. NetApiBufferFree is the exception: it acts on its
 * argument and reports success. The class holds no state and sits in an unnamed namespace, so
 * other code gets an instance through MakeUnavailableProvider and sees it only as a Provider.
 */
#include "platform/netapi/unavailable_provider.h"

#include <cstdlib>

namespace netapi {
namespace {

// Every call answers ERROR_NOT_SUPPORTED; why was told once, when the provider was chosen.
class UnavailableProvider final : public Provider {
  public:
    // The last argument, through which the call would name the offending field, is not written, so
    // its value means nothing after this status.
    NET_API_STATUS NetUserAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetUserDel(const char*, const char*) override { return ERROR_NOT_SUPPORTED; }
    // The buffer pointer stays as the caller set it. One that started as null can still go to
    // NetApiBufferFree afterwards; an uninitialised one must not.
    NET_API_STATUS NetUserGetInfo(const char*, const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetUserSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                  uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    // The entry count, the total and the resume handle are untouched, so a caller has to test the
    // status before reading them. A loop that goes on only while it gets ERROR_MORE_DATA ends
    // after one call.
    NET_API_STATUS NetUserEnum(const char*, uint32_t, uint32_t, uint8_t**, uint32_t, uint32_t*,
                               uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetUserGetGroups(const char*, const char*, uint32_t, uint8_t**, uint32_t,
                                    uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetUserGetLocalGroups(const char*, const char*, uint32_t, uint32_t, uint8_t**,
                                         uint32_t, uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetUserModalsGet(const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetUserModalsSet(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupDel(const char*, const char*) override { return ERROR_NOT_SUPPORTED; }
    NET_API_STATUS NetGroupGetInfo(const char*, const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                   uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupAddUser(const char*, const char*, const char*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupDelUser(const char*, const char*, const char*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupEnum(const char*, uint32_t, uint8_t**, uint32_t, uint32_t*, uint32_t*,
                                uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetGroupGetUsers(const char*, const char*, uint32_t, uint8_t**, uint32_t,
                                    uint32_t*, uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupDel(const char*, const char*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupGetInfo(const char*, const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                        uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    // Neither the member array nor its count is looked at, so even an empty list gets
    // ERROR_NOT_SUPPORTED rather than success.
    NET_API_STATUS NetLocalGroupAddMembers(const char*, const char*, uint32_t, const uint8_t*,
                                           uint32_t) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupDelMembers(const char*, const char*, uint32_t, const uint8_t*,
                                           uint32_t) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupEnum(const char*, uint32_t, uint8_t**, uint32_t, uint32_t*,
                                     uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetLocalGroupGetMembers(const char*, const char*, uint32_t, uint8_t**, uint32_t,
                                           uint32_t*, uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    // This lookup and DsGetDcName fail as unsupported, not as "not found", so the status tells
    // nothing about whether a domain controller exists.
    NET_API_STATUS NetGetDCName(const char*, const char*, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS DsGetDcName(const char*, const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetShareAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetShareDel(const char*, const char*, uint32_t) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetShareGetInfo(const char*, const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }
    NET_API_STATUS NetWkstaUserEnum(const char*, uint32_t, uint8_t**, uint32_t, uint32_t*,
                                    uint32_t*, uint32_t*) override {
        return ERROR_NOT_SUPPORTED;
    }
    // A null server name gets no special treatment: questions about this computer fail just as
    // those about a remote one do.
    NET_API_STATUS NetWkstaGetInfo(const char*, uint32_t, uint8_t**) override {
        return ERROR_NOT_SUPPORTED;
    }

    // Reports success so that cleanup shared with other providers can run whatever the earlier
    // calls returned. Null is fine, since std::free ignores it; any other pointer must come from
    // the malloc family and must not be used afterwards.
    NET_API_STATUS NetApiBufferFree(void* buffer) override {
        std::free(buffer);  // never one of ours: no call here returns a buffer
        return NERR_Success;
    }
};

}  // namespace

// The caller owns the result. Each call makes a new object, and as the objects hold no state, one
// behaves like another.
std::unique_ptr<Provider> MakeUnavailableProvider() {
    return std::make_unique<UnavailableProvider>();
}

}  // namespace netapi
