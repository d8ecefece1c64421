/*
 * Forwards each call to the provider that ActiveProvider() returns and hands its status back
 * unchanged. Nothing is checked or converted on the way, so null pointers and unsupported levels
 * reach the provider, which has to answer for them. The provider is looked up anew at every call
 * and no state is kept here. A buffer obtained through bufptr is given back through
 * NetApiBufferFree, so the provider that made it must still be the active one by then.
 */
#include "platform/netapi/netapi.h"

#include "platform/netapi/provider.h"

namespace netapi {

// The layout of buf depends on level, and nothing here compares the two. The embedded AddUser
// accepts level 3 only and reads the bytes as a USER_INFO_3.
NET_API_STATUS NetUserAdd(const char* servername, uint32_t level, const uint8_t* buf,
                          uint32_t* parm_err) {
    return ActiveProvider().NetUserAdd(servername, level, buf, parm_err);
}

// The embedded DeleteUser refuses built-in accounts with ERROR_SPECIAL_ACCOUNT, so a failure need
// not mean that the user is missing.
NET_API_STATUS NetUserDel(const char* servername, const char* username) {
    return ActiveProvider().NetUserDel(servername, username);
}

// The embedded GetUserInfo sets *bufptr only when it succeeds, so after an error there is nothing
// to free.
NET_API_STATUS NetUserGetInfo(const char* servername, const char* username, uint32_t level,
                              uint8_t** bufptr) {
    return ActiveProvider().NetUserGetInfo(servername, username, level, bufptr);
}

// The username argument selects the user; the embedded version ignores the name inside buf.
NET_API_STATUS NetUserSetInfo(const char* servername, const char* username, uint32_t level,
                              const uint8_t* buf, uint32_t* parm_err) {
    return ActiveProvider().NetUserSetInfo(servername, username, level, buf, parm_err);
}

// The filter stands between level and bufptr and has no counterpart in the group enumerations.
NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                           uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                           uint32_t* totalentries, uint32_t* resume_handle) {
    return ActiveProvider().NetUserEnum(servername, level, filter, bufptr, prefmaxlen, entriesread,
                                        totalentries, resume_handle);
}

// There is no resume_handle, so a partial answer cannot be continued; the caller has to ask again
// with a larger prefmaxlen.
NET_API_STATUS NetUserGetGroups(const char* servername, const char* username, uint32_t level,
                                uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                uint32_t* totalentries) {
    return ActiveProvider().NetUserGetGroups(servername, username, level, bufptr, prefmaxlen,
                                             entriesread, totalentries);
}

// The level and flags arguments are neighbours of the same type, so the compiler would not notice
// them swapped.
NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username, uint32_t level,
                                     uint32_t flags, uint8_t** bufptr, uint32_t prefmaxlen,
                                     uint32_t* entriesread, uint32_t* totalentries) {
    return ActiveProvider().NetUserGetLocalGroups(servername, username, level, flags, bufptr,
                                                  prefmaxlen, entriesread, totalentries);
}

// Takes no account name, because these settings apply to the server as a whole.
NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level, uint8_t** bufptr) {
    return ActiveProvider().NetUserModalsGet(servername, level, bufptr);
}

NET_API_STATUS NetUserModalsSet(const char* servername, uint32_t level, const uint8_t* buf,
                                uint32_t* parm_err) {
    return ActiveProvider().NetUserModalsSet(servername, level, buf, parm_err);
}

// Group and local group calls share their parameter lists, so forwarding to the wrong one of the
// pair would still compile.
NET_API_STATUS NetGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                           uint32_t* parm_err) {
    return ActiveProvider().NetGroupAdd(servername, level, buf, parm_err);
}

NET_API_STATUS NetGroupDel(const char* servername, const char* groupname) {
    return ActiveProvider().NetGroupDel(servername, groupname);
}

NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname, uint32_t level,
                               uint8_t** bufptr) {
    return ActiveProvider().NetGroupGetInfo(servername, groupname, level, bufptr);
}

// This layer never writes to parm_err; the pointer goes on as it came, null included.
NET_API_STATUS NetGroupSetInfo(const char* servername, const char* groupname, uint32_t level,
                               const uint8_t* buf, uint32_t* parm_err) {
    return ActiveProvider().NetGroupSetInfo(servername, groupname, level, buf, parm_err);
}

// The group comes before the user, and both are plain strings that could be swapped unnoticed.
// With the embedded database, this call must precede a NetUserSetInfo that makes the group
// primary, since WritePrimaryGroup requires membership.
NET_API_STATUS NetGroupAddUser(const char* servername, const char* groupname,
                               const char* username) {
    return ActiveProvider().NetGroupAddUser(servername, groupname, username);
}

NET_API_STATUS NetGroupDelUser(const char* servername, const char* groupname,
                               const char* username) {
    return ActiveProvider().NetGroupDelUser(servername, groupname, username);
}

// What a resume handle means depends on the call: the embedded code resumes users by RID and
// logged-on users by count. A handle kept from one enumeration would start another at the wrong
// place.
NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                            uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                            uint32_t* resume_handle) {
    return ActiveProvider().NetGroupEnum(servername, level, bufptr, prefmaxlen, entriesread,
                                         totalentries, resume_handle);
}

// Pages through the members of one group, so the handle belongs to this groupname as well as to
// this call.
NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname, uint32_t level,
                                uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                uint32_t* totalentries, uint32_t* resume_handle) {
    return ActiveProvider().NetGroupGetUsers(servername, groupname, level, bufptr, prefmaxlen,
                                             entriesread, totalentries, resume_handle);
}

NET_API_STATUS NetLocalGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                uint32_t* parm_err) {
    return ActiveProvider().NetLocalGroupAdd(servername, level, buf, parm_err);
}

NET_API_STATUS NetLocalGroupDel(const char* servername, const char* groupname) {
    return ActiveProvider().NetLocalGroupDel(servername, groupname);
}

// The caller must read *bufptr as the structure of the level it asked for; the bytes are untyped
// here.
NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname, uint32_t level,
                                    uint8_t** bufptr) {
    return ActiveProvider().NetLocalGroupGetInfo(servername, groupname, level, bufptr);
}

NET_API_STATUS NetLocalGroupSetInfo(const char* servername, const char* groupname, uint32_t level,
                                    const uint8_t* buf, uint32_t* parm_err) {
    return ActiveProvider().NetLocalGroupSetInfo(servername, groupname, level, buf, parm_err);
}

// Here totalentries is an input passed by value, the number of elements in buf, whereas the
// enumerations return a total through a pointer. A count larger than the array would let the
// provider read past its end.
NET_API_STATUS NetLocalGroupAddMembers(const char* servername, const char* groupname,
                                       uint32_t level, const uint8_t* buf, uint32_t totalentries) {
    return ActiveProvider().NetLocalGroupAddMembers(servername, groupname, level, buf,
                                                    totalentries);
}

// Takes the members to remove as an array, with the same rule for totalentries as when adding.
NET_API_STATUS NetLocalGroupDelMembers(const char* servername, const char* groupname,
                                       uint32_t level, const uint8_t* buf, uint32_t totalentries) {
    return ActiveProvider().NetLocalGroupDelMembers(servername, groupname, level, buf,
                                                    totalentries);
}

NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                 uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                                 uint32_t* resume_handle) {
    return ActiveProvider().NetLocalGroupEnum(servername, level, bufptr, prefmaxlen, entriesread,
                                              totalentries, resume_handle);
}

NET_API_STATUS NetLocalGroupGetMembers(const char* servername, const char* localgroupname,
                                       uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                       uint32_t* entriesread, uint32_t* totalentries,
                                       uint32_t* resume_handle) {
    return ActiveProvider().NetLocalGroupGetMembers(servername, localgroupname, level, bufptr,
                                                    prefmaxlen, entriesread, totalentries,
                                                    resume_handle);
}

// The servername says which computer is asked, the domainname which domain is sought. The embedded
// GetDCName returns bare text such as "\\PC1", not a structure.
NET_API_STATUS NetGetDCName(const char* servername, const char* domainname, uint8_t** bufptr) {
    return ActiveProvider().NetGetDCName(servername, domainname, bufptr);
}

// Returns a DOMAIN_CONTROLLER_INFO instead of a bare name. For a foreign domain the embedded
// version answers ERROR_NO_SUCH_DOMAIN, where NetGetDCName gives NERR_DCNotFound, so callers
// cannot test both for one status.
NET_API_STATUS DsGetDcName(const char* servername, const char* domainname, uint32_t flags,
                           uint8_t** bufptr) {
    return ActiveProvider().DsGetDcName(servername, domainname, flags, bufptr);
}

NET_API_STATUS NetShareAdd(const char* servername, uint32_t level, const uint8_t* buf,
                           uint32_t* parm_err) {
    return ActiveProvider().NetShareAdd(servername, level, buf, parm_err);
}

// The reserved value is passed on and not replaced by 0, which leaves its handling to the
// provider.
NET_API_STATUS NetShareDel(const char* servername, const char* netname, uint32_t reserved) {
    return ActiveProvider().NetShareDel(servername, netname, reserved);
}

NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname, uint32_t level,
                               uint8_t** bufptr) {
    return ActiveProvider().NetShareGetInfo(servername, netname, level, bufptr);
}

// Lists users who are logged on, not the accounts that NetUserEnum lists; the embedded version
// reads them from the utmp file.
NET_API_STATUS NetWkstaUserEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                                uint32_t* resume_handle) {
    return ActiveProvider().NetWkstaUserEnum(servername, level, bufptr, prefmaxlen, entriesread,
                                             totalentries, resume_handle);
}

// The embedded version knows level 100 only and answers ERROR_INVALID_LEVEL to others.
NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level, uint8_t** bufptr) {
    return ActiveProvider().NetWkstaGetInfo(servername, level, bufptr);
}

// A result buffer goes back to the provider that made it.
NET_API_STATUS NetApiBufferFree(void* buffer) { return ActiveProvider().NetApiBufferFree(buffer); }

}  // namespace netapi
