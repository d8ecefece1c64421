#pragma once

// A source of account data behind the network-management calls of netapi.h: this computer's
// own database (embedded/) or real domains and servers through Samba's libnetapi (samba/).
//
// The contract every provider keeps, and that the provider conformance suite checks:
// - Each call has the meaning, the levels and the statuses of the Windows call of the same
//   name. A call or level that a provider cannot serve answers ERROR_NOT_SUPPORTED (50), said
//   in that provider's own code: every call here is pure virtual.
// - The program depends on these statuses exactly, so a provider translates its source's own
//   statuses into them where the case is certain: NERR_GroupNotFound (2220) and
//   NERR_UserNotFound (2221) for a missing group or user; NERR_GroupExists (2223) and
//   NERR_UserExists (2224) for a name already taken; NERR_UserInGroup (2236),
//   NERR_UserNotInGroup (2237), ERROR_MEMBER_IN_ALIAS (1378) and ERROR_MEMBER_NOT_IN_ALIAS
//   (1377) for memberships that already are or are not there; ERROR_NO_SUCH_MEMBER (1387)
//   for an unknown local-group member; ERROR_BAD_NETPATH (53) for a server that cannot be
//   reached; NERR_DCNotFound (2453) when a domain's primary domain controller cannot be found;
//   ERROR_NO_SUCH_DOMAIN (1355) when DsGetDcName finds no domain controller that has what the
//   caller requires.
//   Every other status is passed through as the source gave it.
// - A call that fails changes nothing on the target: no half-made account stays behind.
// - Text members of the entries a call returns are never null (an empty text is ""), except
//   a user's password, which is never returned, and byte members such as logon hours, where
//   null means "none".
// - Result buffers are the provider's own and go back to it through NetApiBufferFree, which
//   accepts null. Callers pass *bufptr null; it stays null unless the call returns entries.
// - Why a call failed, beyond its status, is told through ReportProblem (diagnostics.h), never
//   printed by the provider, and never with a credential in it.

#include "platform/netapi/netapi.h"

namespace netapi {

class Provider {
  public:
    virtual ~Provider() = default;

    virtual NET_API_STATUS NetUserAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                      uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetUserDel(const char* servername, const char* username) = 0;
    virtual NET_API_STATUS NetUserGetInfo(const char* servername, const char* username,
                                          uint32_t level, uint8_t** bufptr) = 0;
    virtual NET_API_STATUS NetUserSetInfo(const char* servername, const char* username,
                                          uint32_t level, const uint8_t* buf,
                                          uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                                       uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                       uint32_t* totalentries, uint32_t* resume_handle) = 0;
    virtual NET_API_STATUS NetUserGetGroups(const char* servername, const char* username,
                                            uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                            uint32_t* entriesread, uint32_t* totalentries) = 0;
    virtual NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username,
                                                 uint32_t level, uint32_t flags, uint8_t** bufptr,
                                                 uint32_t prefmaxlen, uint32_t* entriesread,
                                                 uint32_t* totalentries) = 0;
    virtual NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level,
                                            uint8_t** bufptr) = 0;
    virtual NET_API_STATUS NetUserModalsSet(const char* servername, uint32_t level,
                                            const uint8_t* buf, uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                       uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetGroupDel(const char* servername, const char* groupname) = 0;
    virtual NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname,
                                           uint32_t level, uint8_t** bufptr) = 0;
    virtual NET_API_STATUS NetGroupSetInfo(const char* servername, const char* groupname,
                                           uint32_t level, const uint8_t* buf,
                                           uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetGroupAddUser(const char* servername, const char* groupname,
                                           const char* username) = 0;
    virtual NET_API_STATUS NetGroupDelUser(const char* servername, const char* groupname,
                                           const char* username) = 0;
    virtual NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                        uint32_t prefmaxlen, uint32_t* entriesread,
                                        uint32_t* totalentries, uint32_t* resume_handle) = 0;
    virtual NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname,
                                            uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                            uint32_t* entriesread, uint32_t* totalentries,
                                            uint32_t* resume_handle) = 0;
    virtual NET_API_STATUS NetLocalGroupAdd(const char* servername, uint32_t level,
                                            const uint8_t* buf, uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetLocalGroupDel(const char* servername, const char* groupname) = 0;
    virtual NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname,
                                                uint32_t level, uint8_t** bufptr) = 0;
    virtual NET_API_STATUS NetLocalGroupSetInfo(const char* servername, const char* groupname,
                                                uint32_t level, const uint8_t* buf,
                                                uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetLocalGroupAddMembers(const char* servername, const char* groupname,
                                                   uint32_t level, const uint8_t* buf,
                                                   uint32_t totalentries) = 0;
    virtual NET_API_STATUS NetLocalGroupDelMembers(const char* servername, const char* groupname,
                                                   uint32_t level, const uint8_t* buf,
                                                   uint32_t totalentries) = 0;
    virtual NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level,
                                             uint8_t** bufptr, uint32_t prefmaxlen,
                                             uint32_t* entriesread, uint32_t* totalentries,
                                             uint32_t* resume_handle) = 0;
    virtual NET_API_STATUS NetLocalGroupGetMembers(const char* servername,
                                                   const char* localgroupname, uint32_t level,
                                                   uint8_t** bufptr, uint32_t prefmaxlen,
                                                   uint32_t* entriesread, uint32_t* totalentries,
                                                   uint32_t* resume_handle) = 0;
    virtual NET_API_STATUS NetGetDCName(const char* servername, const char* domainname,
                                        uint8_t** bufptr) = 0;
    virtual NET_API_STATUS DsGetDcName(const char* servername, const char* domainname,
                                       uint32_t flags, uint8_t** bufptr) = 0;
    virtual NET_API_STATUS NetShareAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                       uint32_t* parm_err) = 0;
    virtual NET_API_STATUS NetShareDel(const char* servername, const char* netname,
                                       uint32_t reserved) = 0;
    virtual NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname,
                                           uint32_t level, uint8_t** bufptr) = 0;
    virtual NET_API_STATUS NetWkstaUserEnum(const char* servername, uint32_t level,
                                            uint8_t** bufptr, uint32_t prefmaxlen,
                                            uint32_t* entriesread, uint32_t* totalentries,
                                            uint32_t* resume_handle) = 0;
    virtual NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level,
                                           uint8_t** bufptr) = 0;

    virtual NET_API_STATUS NetApiBufferFree(void* buffer) = 0;
};

// The provider the calls of netapi.h go to, chosen once per process (provider_selection.h).
Provider& ActiveProvider();

}  // namespace netapi
