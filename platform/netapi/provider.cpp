/*
 * Gives bodies to pure virtual calls of Provider, each of which answers ERROR_NOT_SUPPORTED and
 * does nothing else. C++ allows a pure virtual function to have a body, but the class stays
 * abstract and a derived provider must still override the call. Ordinary virtual dispatch doesn't
 * arrive here; a provider's override reaches a body only by naming it, as in `return
 * Provider::NetShareAdd(...)`. The bodies keep no state, so they can be called in any order.
 */
#include "platform/netapi/provider.h"

namespace netapi {

NET_API_STATUS Provider::NetUserAdd(const char*, uint32_t, const uint8_t*, uint32_t*) {
    // parm_err is not written, so after this status it holds whatever the caller put there and
    // points to no faulty field.
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserDel(const char*, const char*) { return ERROR_NOT_SUPPORTED; }

NET_API_STATUS Provider::NetUserGetInfo(const char*, const char*, uint32_t, uint8_t**) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                        uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserEnum(const char*, uint32_t, uint32_t, uint8_t**, uint32_t,
                                     uint32_t*, uint32_t*, uint32_t*) {
    // The counts are left untouched too. A caller that loops up to entriesread without checking
    // the status would be using its own starting value.
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserGetGroups(const char*, const char*, uint32_t, uint8_t**, uint32_t,
                                          uint32_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserGetLocalGroups(const char*, const char*, uint32_t, uint32_t,
                                               uint8_t**, uint32_t, uint32_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserModalsGet(const char*, uint32_t, uint8_t**) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetUserModalsSet(const char*, uint32_t, const uint8_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGroupAdd(const char*, uint32_t, const uint8_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

// Status 50 says that deletion is not offered. It differs from NERR_GroupNotFound (2220), so a
// caller must not take it to mean that the group is already gone.
NET_API_STATUS Provider::NetGroupDel(const char*, const char*) { return ERROR_NOT_SUPPORTED; }

NET_API_STATUS Provider::NetGroupGetInfo(const char*, const char*, uint32_t, uint8_t**) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGroupSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                         uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGroupAddUser(const char*, const char*, const char*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGroupDelUser(const char*, const char*, const char*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGroupEnum(const char*, uint32_t, uint8_t**, uint32_t, uint32_t*,
                                      uint32_t*, uint32_t*) {
    // This is not ERROR_MORE_DATA (234), so a loop that repeats only on that status ends after one
    // call, with the resume handle unchanged.
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGroupGetUsers(const char*, const char*, uint32_t, uint8_t**, uint32_t,
                                          uint32_t*, uint32_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupAdd(const char*, uint32_t, const uint8_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupDel(const char*, const char*) { return ERROR_NOT_SUPPORTED; }

NET_API_STATUS Provider::NetLocalGroupGetInfo(const char*, const char*, uint32_t, uint8_t**) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                              uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupAddMembers(const char*, const char*, uint32_t, const uint8_t*,
                                                 uint32_t) {
    // The answer comes before `buf` or the entry count is looked at, so it is the same for an
    // empty list, and no member is added.
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupDelMembers(const char*, const char*, uint32_t, const uint8_t*,
                                                 uint32_t) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupEnum(const char*, uint32_t, uint8_t**, uint32_t, uint32_t*,
                                           uint32_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetLocalGroupGetMembers(const char*, const char*, uint32_t, uint8_t**,
                                                 uint32_t, uint32_t*, uint32_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetGetDCName(const char*, const char*, uint8_t**) {
    // No search is made, which is why the status is not NERR_DCNotFound (2453).
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetShareAdd(const char*, uint32_t, const uint8_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetShareDel(const char*, const char*, uint32_t) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetShareGetInfo(const char*, const char*, uint32_t, uint8_t**) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetWkstaUserEnum(const char*, uint32_t, uint8_t**, uint32_t, uint32_t*,
                                          uint32_t*, uint32_t*) {
    return ERROR_NOT_SUPPORTED;
}

NET_API_STATUS Provider::NetWkstaGetInfo(const char*, uint32_t, uint8_t**) {
    // *bufptr stays as it was passed: a caller that set it to null has nothing to release.
    return ERROR_NOT_SUPPORTED;
}

}  // namespace netapi
