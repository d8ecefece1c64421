#pragma once

// A source of account data behind the network-management calls of netapi.h: this computer's
// own database (embedded/) or real domains and servers through Samba (samba/). Each call has
// the meaning and the statuses of the Windows call of the same name; a call that a provider
// does not offer answers ERROR_NOT_SUPPORTED, as Samba's libnetapi does.

#include "platform/netapi/netapi.h"

namespace netapi {

class Provider {
  public:
    virtual ~Provider() = default;

    virtual NET_API_STATUS NetUserAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                      uint32_t* parm_err);
    virtual NET_API_STATUS NetUserDel(const char* servername, const char* username);
    virtual NET_API_STATUS NetUserGetInfo(const char* servername, const char* username,
                                          uint32_t level, uint8_t** bufptr);
    virtual NET_API_STATUS NetUserSetInfo(const char* servername, const char* username,
                                          uint32_t level, const uint8_t* buf, uint32_t* parm_err);
    virtual NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                                       uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                       uint32_t* totalentries, uint32_t* resume_handle);
    virtual NET_API_STATUS NetUserGetGroups(const char* servername, const char* username,
                                            uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                            uint32_t* entriesread, uint32_t* totalentries);
    virtual NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username,
                                                 uint32_t level, uint32_t flags, uint8_t** bufptr,
                                                 uint32_t prefmaxlen, uint32_t* entriesread,
                                                 uint32_t* totalentries);
    virtual NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level,
                                            uint8_t** bufptr);
    virtual NET_API_STATUS NetUserModalsSet(const char* servername, uint32_t level,
                                            const uint8_t* buf, uint32_t* parm_err);
    virtual NET_API_STATUS NetGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                       uint32_t* parm_err);
    virtual NET_API_STATUS NetGroupDel(const char* servername, const char* groupname);
    virtual NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname,
                                           uint32_t level, uint8_t** bufptr);
    virtual NET_API_STATUS NetGroupSetInfo(const char* servername, const char* groupname,
                                           uint32_t level, const uint8_t* buf, uint32_t* parm_err);
    virtual NET_API_STATUS NetGroupAddUser(const char* servername, const char* groupname,
                                           const char* username);
    virtual NET_API_STATUS NetGroupDelUser(const char* servername, const char* groupname,
                                           const char* username);
    virtual NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                        uint32_t prefmaxlen, uint32_t* entriesread,
                                        uint32_t* totalentries, uint32_t* resume_handle);
    virtual NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname,
                                            uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                            uint32_t* entriesread, uint32_t* totalentries,
                                            uint32_t* resume_handle);
    virtual NET_API_STATUS NetLocalGroupAdd(const char* servername, uint32_t level,
                                            const uint8_t* buf, uint32_t* parm_err);
    virtual NET_API_STATUS NetLocalGroupDel(const char* servername, const char* groupname);
    virtual NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname,
                                                uint32_t level, uint8_t** bufptr);
    virtual NET_API_STATUS NetLocalGroupSetInfo(const char* servername, const char* groupname,
                                                uint32_t level, const uint8_t* buf,
                                                uint32_t* parm_err);
    virtual NET_API_STATUS NetLocalGroupAddMembers(const char* servername, const char* groupname,
                                                   uint32_t level, const uint8_t* buf,
                                                   uint32_t totalentries);
    virtual NET_API_STATUS NetLocalGroupDelMembers(const char* servername, const char* groupname,
                                                   uint32_t level, const uint8_t* buf,
                                                   uint32_t totalentries);
    virtual NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level,
                                             uint8_t** bufptr, uint32_t prefmaxlen,
                                             uint32_t* entriesread, uint32_t* totalentries,
                                             uint32_t* resume_handle);
    virtual NET_API_STATUS NetLocalGroupGetMembers(const char* servername,
                                                   const char* localgroupname, uint32_t level,
                                                   uint8_t** bufptr, uint32_t prefmaxlen,
                                                   uint32_t* entriesread, uint32_t* totalentries,
                                                   uint32_t* resume_handle);
    virtual NET_API_STATUS NetGetDCName(const char* servername, const char* domainname,
                                        uint8_t** bufptr);
    virtual NET_API_STATUS NetShareAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                       uint32_t* parm_err);
    virtual NET_API_STATUS NetShareDel(const char* servername, const char* netname,
                                       uint32_t reserved);
    virtual NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname,
                                           uint32_t level, uint8_t** bufptr);
    virtual NET_API_STATUS NetWkstaUserEnum(const char* servername, uint32_t level,
                                            uint8_t** bufptr, uint32_t prefmaxlen,
                                            uint32_t* entriesread, uint32_t* totalentries,
                                            uint32_t* resume_handle);
    virtual NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level,
                                           uint8_t** bufptr);
};

// The provider the calls of netapi.h go to, chosen once per process (provider_selection.h).
Provider& ActiveProvider();

}  // namespace netapi
