/*
 * Puts a filter in front of another provider: calls that look something up are handed to it with
 * their arguments and status unchanged, and calls that would change something are answered here
 * without reaching it. The wrapped provider is either owned or borrowed, depending on the factory
 * used, but the calls go through the same pointer in both cases. The filter keeps no state between
 * calls, so result buffers and resume handles belong to the wrapped provider's own protocol.
 * Refusals share one helper, which reports the name of the call and supplies the status.
 */
#include "platform/netapi/read_only_provider.h"

#include <string>
#include <utility>

#include "platform/netapi/diagnostics.h"

namespace netapi {
namespace {

// Sorts the calls by hand, one override each, so a call added to Provider needs a decision here
// too: forward it if it only reads, refuse it if it can change anything. Refusing methods leave
// their parameters unnamed because they look at none of them; even a call with invalid arguments
// gets the refusal and not a parameter error.
class ReadOnlyProvider final : public Provider {
  public:
    // Borrows the reader: `owned_` stays null, so destroying this object leaves the reader alone.
    // The reader has to live longer than this object.
    explicit ReadOnlyProvider(Provider& reader) : reader_(&reader) {}
    // Takes the pointer before ownership moves. Members are initialized in the order of their
    // declaration, so `reader_` must stay declared above `owned_`; the other way round, get()
    // would run on an emptied pointer and every forwarded call would go through null.
    explicit ReadOnlyProvider(std::unique_ptr<Provider> reader)
        : reader_(reader.get()), owned_(std::move(reader)) {}

    // Nothing is written through the last pointer, so a caller must go by the status and not by
    // what that variable holds.
    NET_API_STATUS NetUserAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return Refuse("NetUserAdd");
    }
    NET_API_STATUS NetUserDel(const char*, const char*) override { return Refuse("NetUserDel"); }
    // The buffer that comes back through `bufptr` is the reader's, not a copy, and has to be
    // released through NetApiBufferFree below.
    NET_API_STATUS NetUserGetInfo(const char* servername, const char* username, uint32_t level,
                                  uint8_t** bufptr) override {
        return reader_->NetUserGetInfo(servername, username, level, bufptr);
    }
    NET_API_STATUS NetUserSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                  uint32_t*) override {
        return Refuse("NetUserSetInfo");
    }
    // `resume_handle` passes straight through, so an enumeration that takes several calls goes on
    // in the reader just as it would without this wrapper.
    NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                               uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                               uint32_t* totalentries, uint32_t* resume_handle) override {
        return reader_->NetUserEnum(servername, level, filter, bufptr, prefmaxlen, entriesread,
                                    totalentries, resume_handle);
    }
    NET_API_STATUS NetUserGetGroups(const char* servername, const char* username, uint32_t level,
                                    uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries) override {
        return reader_->NetUserGetGroups(servername, username, level, bufptr, prefmaxlen,
                                         entriesread, totalentries);
    }
    NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username,
                                         uint32_t level, uint32_t flags, uint8_t** bufptr,
                                         uint32_t prefmaxlen, uint32_t* entriesread,
                                         uint32_t* totalentries) override {
        return reader_->NetUserGetLocalGroups(servername, username, level, flags, bufptr,
                                              prefmaxlen, entriesread, totalentries);
    }
    // Reading the account policy is forwarded, while its counterpart NetUserModalsSet is refused
    // whatever the level.
    NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level,
                                    uint8_t** bufptr) override {
        return reader_->NetUserModalsGet(servername, level, bufptr);
    }
    NET_API_STATUS NetUserModalsSet(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return Refuse("NetUserModalsSet");
    }
    NET_API_STATUS NetGroupAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return Refuse("NetGroupAdd");
    }
    NET_API_STATUS NetGroupDel(const char*, const char*) override { return Refuse("NetGroupDel"); }
    NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname, uint32_t level,
                                   uint8_t** bufptr) override {
        return reader_->NetGroupGetInfo(servername, groupname, level, bufptr);
    }
    NET_API_STATUS NetGroupSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                   uint32_t*) override {
        return Refuse("NetGroupSetInfo");
    }
    // Membership counts as account data: adding or removing a user is refused just like changing
    // the group itself, while NetGroupGetUsers still lists the members.
    NET_API_STATUS NetGroupAddUser(const char*, const char*, const char*) override {
        return Refuse("NetGroupAddUser");
    }
    NET_API_STATUS NetGroupDelUser(const char*, const char*, const char*) override {
        return Refuse("NetGroupDelUser");
    }
    NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                                uint32_t* resume_handle) override {
        return reader_->NetGroupEnum(servername, level, bufptr, prefmaxlen, entriesread,
                                     totalentries, resume_handle);
    }
    NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname, uint32_t level,
                                    uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries, uint32_t* resume_handle) override {
        return reader_->NetGroupGetUsers(servername, groupname, level, bufptr, prefmaxlen,
                                         entriesread, totalentries, resume_handle);
    }
    NET_API_STATUS NetLocalGroupAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return Refuse("NetLocalGroupAdd");
    }
    NET_API_STATUS NetLocalGroupDel(const char*, const char*) override {
        return Refuse("NetLocalGroupDel");
    }
    NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname,
                                        uint32_t level, uint8_t** bufptr) override {
        return reader_->NetLocalGroupGetInfo(servername, groupname, level, bufptr);
    }
    NET_API_STATUS NetLocalGroupSetInfo(const char*, const char*, uint32_t, const uint8_t*,
                                        uint32_t*) override {
        return Refuse("NetLocalGroupSetInfo");
    }
    // The list of members is refused as a whole before any entry is read, so no part of it can
    // have been applied.
    NET_API_STATUS NetLocalGroupAddMembers(const char*, const char*, uint32_t, const uint8_t*,
                                           uint32_t) override {
        return Refuse("NetLocalGroupAddMembers");
    }
    NET_API_STATUS NetLocalGroupDelMembers(const char*, const char*, uint32_t, const uint8_t*,
                                           uint32_t) override {
        return Refuse("NetLocalGroupDelMembers");
    }
    NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                     uint32_t prefmaxlen, uint32_t* entriesread,
                                     uint32_t* totalentries, uint32_t* resume_handle) override {
        return reader_->NetLocalGroupEnum(servername, level, bufptr, prefmaxlen, entriesread,
                                          totalentries, resume_handle);
    }
    NET_API_STATUS NetLocalGroupGetMembers(const char* servername, const char* localgroupname,
                                           uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                           uint32_t* entriesread, uint32_t* totalentries,
                                           uint32_t* resume_handle) override {
        return reader_->NetLocalGroupGetMembers(servername, localgroupname, level, bufptr,
                                                prefmaxlen, entriesread, totalentries,
                                                resume_handle);
    }
    // Looking up a domain controller changes no accounts, so this call and DsGetDcName are
    // forwarded, the latter with its flags as given.
    NET_API_STATUS NetGetDCName(const char* servername, const char* domainname,
                                uint8_t** bufptr) override {
        return reader_->NetGetDCName(servername, domainname, bufptr);
    }
    NET_API_STATUS DsGetDcName(const char* servername, const char* domainname, uint32_t flags,
                               uint8_t** bufptr) override {
        return reader_->DsGetDcName(servername, domainname, flags, bufptr);
    }
    // Shares follow the same split as accounts: adding and deleting are refused, and
    // NetShareGetInfo is forwarded.
    NET_API_STATUS NetShareAdd(const char*, uint32_t, const uint8_t*, uint32_t*) override {
        return Refuse("NetShareAdd");
    }
    NET_API_STATUS NetShareDel(const char*, const char*, uint32_t) override {
        return Refuse("NetShareDel");
    }
    NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname, uint32_t level,
                                   uint8_t** bufptr) override {
        return reader_->NetShareGetInfo(servername, netname, level, bufptr);
    }
    NET_API_STATUS NetWkstaUserEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                    uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries, uint32_t* resume_handle) override {
        return reader_->NetWkstaUserEnum(servername, level, bufptr, prefmaxlen, entriesread,
                                         totalentries, resume_handle);
    }
    NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level,
                                   uint8_t** bufptr) override {
        return reader_->NetWkstaGetInfo(servername, level, bufptr);
    }
    // Forwarded although it is no lookup: the buffers handed out by the calls above come from the
    // reader, so the reader has to release them. Refusing it here would leak every result.
    NET_API_STATUS NetApiBufferFree(void* buffer) override {
        return reader_->NetApiBufferFree(buffer);
    }

  private:
    // Builds a message such as "NetUserAdd refused: ORVENDA_NETAPI_READ_ONLY=1 makes this process
    // read the account database only." The status alone could also come from a server that denies
    // the caller, so the report is what tells the two apart. `call` must not be null, since a
    // std::string is made from it.
    static NET_API_STATUS Refuse(const char* call) {
        ReportProblem(std::string(call) + " refused: " + kReadOnlyVariable +
                      "=1 makes this process read the account database only.");
        return ERROR_ACCESS_DENIED;
    }

    // Used by every forwarded call without a null check. It points at the object in `owned_` or at
    // the borrowed provider, and is not changed after construction.
    Provider* reader_;
    std::unique_ptr<Provider> owned_;  // the reader, when this provider owns it
};

}  // namespace

// `reader` must hold a provider, because a null one would only show at the first forwarded call.
// It is destroyed together with the result.
std::unique_ptr<Provider> MakeReadOnlyProvider(std::unique_ptr<Provider> reader) {
    return std::make_unique<ReadOnlyProvider>(std::move(reader));
}

// Picks the borrowing constructor, so several wrappers can stand in front of the same provider.
std::unique_ptr<Provider> MakeReadOnlyProvider(Provider& reader) {
    return std::make_unique<ReadOnlyProvider>(reader);
}

}  // namespace netapi
