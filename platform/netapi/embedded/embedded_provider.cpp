/*
 * Answers the network account calls from this computer's own database. The public methods, apart
 * from NetApiBufferFree, wrap their work in a lambda and hand it to OnDatabase, which supplies a
 * Sam and a transaction, or to OnComputer, which supplies just the computer name. OnDatabase
 * itself runs through OnComputer, where the lock is taken, the result pointer cleared, the server
 * name checked and exceptions turned into statuses. Calls that may carry a password pass through
 * WithSentPassword first, so hashing comes before the lock. The connection is shared by all calls
 * of one provider, which therefore run their database work one at a time.
 */
#include "platform/netapi/embedded/embedded_provider.h"

#include <utmpx.h>

#include <cstdlib>
#include <mutex>
#include <string>

#include "platform/netapi/embedded/call_failure.h"
#include "platform/netapi/embedded/group_calls.h"
#include "platform/netapi/embedded/local_group_calls.h"
#include "platform/netapi/embedded/local_group_members.h"
#include "platform/netapi/embedded/memberships.h"
#include "platform/netapi/embedded/policy_calls.h"
#include "platform/netapi/embedded/sam_connection.h"
#include "platform/netapi/embedded/share_calls.h"
#include "platform/netapi/embedded/this_computer.h"
#include "platform/netapi/embedded/user_calls.h"
#include "platform/netapi/embedded/workstation_calls.h"
#include "platform/system/computer_name.h"

namespace netapi::embedded {
namespace {

using Kind = Transaction::Kind;

// Every call takes the provider's lock and checks that it addresses this computer; the
// family functions it then calls (user_calls.h, group_calls.h, ...) do the work.
class EmbeddedProvider final : public Provider {
  public:
    NET_API_STATUS NetUserAdd(const char* servername, uint32_t level, const uint8_t* buf,
                              uint32_t* parm_err) override {
        // Hashing comes before the server name is checked, so a call that names another computer
        // still pays for it and only then gets ERROR_BAD_NETPATH. If the hashing itself fails, its
        // status is returned and the database is not touched.
        return WithSentPassword(level, buf, [&](const SentPassword& password) {
            // A call without a result buffer passes null for bufptr, which tells OnComputer that
            // there is no pointer to clear.
            return OnDatabase(servername, Kind::Write, nullptr, [&](Sam& sam) {
                return AddUser(sam, level, buf, password, parm_err);
            });
        });
    }

    NET_API_STATUS NetUserDel(const char* servername, const char* username) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return DeleteUser(sam, username); });
    }

    NET_API_STATUS NetUserGetInfo(const char* servername, const char* username, uint32_t level,
                                  uint8_t** bufptr) override {
        // bufptr is passed twice on purpose: OnDatabase hands it down to be cleared before any
        // check, and the body then gets the same pointer for its result.
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return GetUserInfo(sam, username, level, bufptr); });
    }

    NET_API_STATUS NetUserSetInfo(const char* servername, const char* username, uint32_t level,
                                  const uint8_t* buf, uint32_t* parm_err) override {
        // The caller's buffer is used twice, first for the hashing without the lock and then by
        // SetUserInfo under it, so the caller must leave it unchanged until the call returns.
        // Disabling an account goes this way too, which is why the administrator count in
        // OnDatabase applies here as it does to a deletion.
        return WithSentPassword(level, buf, [&](const SentPassword& password) {
            return OnDatabase(servername, Kind::Write, nullptr, [&](Sam& sam) {
                return SetUserInfo(sam, username, level, buf, password, parm_err);
            });
        });
    }

    NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                               uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                               uint32_t* totalentries, uint32_t* resume_handle) override {
        // PageRequest only gathers the caller's paging pointers so that they travel as one
        // argument. An incomplete page is answered with ERROR_MORE_DATA, which OnDatabase treats
        // as a success.
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, resume_handle};
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return EnumerateUsers(sam, level, filter, page); });
    }

    NET_API_STATUS NetUserGetGroups(const char* servername, const char* username, uint32_t level,
                                    uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries) override {
        // This call has no resume handle in the platform's API, so the page gets null. A caller
        // whose answer was cut short cannot continue from there and has to ask again with a larger
        // prefmaxlen.
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, nullptr};
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return GetUserGroups(sam, username, level, page); });
    }

    NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username,
                                         uint32_t level, uint32_t flags, uint8_t** bufptr,
                                         uint32_t prefmaxlen, uint32_t* entriesread,
                                         uint32_t* totalentries) override {
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, nullptr};
        return OnDatabase(servername, Kind::Read, bufptr, [&](Sam& sam) {
            return GetUserLocalGroups(sam, username, level, flags, page);
        });
    }

    NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level,
                                    uint8_t** bufptr) override {
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return GetUserModals(sam, level, bufptr); });
    }

    NET_API_STATUS NetUserModalsSet(const char* servername, uint32_t level, const uint8_t* buf,
                                    uint32_t* parm_err) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return SetUserModals(sam, level, buf, parm_err); });
    }

    NET_API_STATUS NetGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                               uint32_t* parm_err) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return AddGroup(sam, level, buf, parm_err); });
    }

    NET_API_STATUS NetGroupDel(const char* servername, const char* groupname) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return DeleteGroup(sam, groupname); });
    }

    NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname, uint32_t level,
                                   uint8_t** bufptr) override {
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return GetGroupInfo(sam, groupname, level, bufptr); });
    }

    NET_API_STATUS NetGroupSetInfo(const char* servername, const char* groupname, uint32_t level,
                                   const uint8_t* buf, uint32_t* parm_err) override {
        return OnDatabase(servername, Kind::Write, nullptr, [&](Sam& sam) {
            return SetGroupInfo(sam, groupname, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetGroupAddUser(const char* servername, const char* groupname,
                                   const char* username) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return AddGroupUser(sam, groupname, username); });
    }

    NET_API_STATUS NetGroupDelUser(const char* servername, const char* groupname,
                                   const char* username) override {
        // The removed user may have been an administrator only through this group. The body need
        // not look for that: OnDatabase counts again afterwards and drops the removal if no
        // enabled administrator is left.
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return DeleteGroupUser(sam, groupname, username); });
    }

    NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                                uint32_t* resume_handle) override {
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, resume_handle};
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return EnumerateGroups(sam, level, page); });
    }

    NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname, uint32_t level,
                                    uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries, uint32_t* resume_handle) override {
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, resume_handle};
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return GetGroupUsers(sam, groupname, level, page); });
    }

    NET_API_STATUS NetLocalGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                    uint32_t* parm_err) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return AddLocalGroup(sam, level, buf, parm_err); });
    }

    NET_API_STATUS NetLocalGroupDel(const char* servername, const char* groupname) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return DeleteLocalGroup(sam, groupname); });
    }

    NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname,
                                        uint32_t level, uint8_t** bufptr) override {
        return OnDatabase(servername, Kind::Read, bufptr, [&](Sam& sam) {
            return GetLocalGroupInfo(sam, groupname, level, bufptr);
        });
    }

    NET_API_STATUS NetLocalGroupSetInfo(const char* servername, const char* groupname,
                                        uint32_t level, const uint8_t* buf,
                                        uint32_t* parm_err) override {
        return OnDatabase(servername, Kind::Write, nullptr, [&](Sam& sam) {
            return SetLocalGroupInfo(sam, groupname, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetLocalGroupAddMembers(const char* servername, const char* groupname,
                                           uint32_t level, const uint8_t* buf,
                                           uint32_t totalentries) override {
        // The whole list shares one transaction. If the body returns an error at the third of
        // three entries, nothing is committed, so the first two are not added either.
        return OnDatabase(servername, Kind::Write, nullptr, [&](Sam& sam) {
            return AddLocalGroupMembers(sam, groupname, level, buf, totalentries);
        });
    }

    NET_API_STATUS NetLocalGroupDelMembers(const char* servername, const char* groupname,
                                           uint32_t level, const uint8_t* buf,
                                           uint32_t totalentries) override {
        // As with adding, the removals are kept together or not at all. The administrator count is
        // also taken once, after the whole list, so the order of the entries does not matter to
        // it.
        return OnDatabase(servername, Kind::Write, nullptr, [&](Sam& sam) {
            return DeleteLocalGroupMembers(sam, groupname, level, buf, totalentries);
        });
    }

    NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                     uint32_t prefmaxlen, uint32_t* entriesread,
                                     uint32_t* totalentries, uint32_t* resume_handle) override {
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, resume_handle};
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return EnumerateLocalGroups(sam, level, page); });
    }

    NET_API_STATUS NetLocalGroupGetMembers(const char* servername, const char* localgroupname,
                                           uint32_t level, uint8_t** bufptr, uint32_t prefmaxlen,
                                           uint32_t* entriesread, uint32_t* totalentries,
                                           uint32_t* resume_handle) override {
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, resume_handle};
        return OnDatabase(servername, Kind::Read, bufptr, [&](Sam& sam) {
            return GetLocalGroupMembers(sam, localgroupname, level, page);
        });
    }

    NET_API_STATUS NetGetDCName(const char* servername, const char* domainname,
                                uint8_t** bufptr) override {
        // The body needs the computer name but no Sam, so no connection is asked for and no
        // transaction starts; a damaged database file does not make this call fail. It still waits
        // for the provider's lock.
        return OnComputer(servername, bufptr, [&](const std::string& computer) {
            return GetDCName(computer, domainname, bufptr);
        });
    }

    NET_API_STATUS DsGetDcName(const char* servername, const char* domainname, uint32_t flags,
                               uint8_t** bufptr) override {
        return OnComputer(servername, bufptr, [&](const std::string& computer) {
            return GetDomainControllerInfo(computer, domainname, flags, bufptr);
        });
    }

    NET_API_STATUS NetShareAdd(const char* servername, uint32_t level, const uint8_t* buf,
                               uint32_t* parm_err) override {
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return AddShare(sam, level, buf, parm_err); });
    }

    NET_API_STATUS NetShareDel(const char* servername, const char* netname,
                               uint32_t /*reserved*/) override {
        // The reserved argument is ignored, so a value other than zero is not refused.
        return OnDatabase(servername, Kind::Write, nullptr,
                          [&](Sam& sam) { return DeleteShare(sam, netname); });
    }

    NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname, uint32_t level,
                                   uint8_t** bufptr) override {
        return OnDatabase(servername, Kind::Read, bufptr,
                          [&](Sam& sam) { return GetShareInfo(sam, netname, level, bufptr); });
    }

    NET_API_STATUS NetWkstaUserEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                    uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries, uint32_t* resume_handle) override {
        const PageRequest page{bufptr, prefmaxlen, entriesread, totalentries, resume_handle};
        // OnComputer has already compared the server name with the computer name, so the lambda
        // has no use for its argument. The users come from the system's login records at
        // _PATH_UTMPX, not from the account database.
        return OnComputer(servername, bufptr, [&](const std::string&) {
            return EnumerateWorkstationUsers(_PATH_UTMPX, level, page);
        });
    }

    NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level,
                                   uint8_t** bufptr) override {
        return OnComputer(servername, bufptr, [&](const std::string& computer) {
            return GetWorkstationInfo(computer, level, bufptr);
        });
    }

    // Every result is one malloc block (result_buffer.h).
    NET_API_STATUS NetApiBufferFree(void* buffer) override {
        // No lock is taken, so a buffer can be freed while another thread is inside a long call. A
        // null pointer is accepted, as std::free does nothing with it.
        std::free(buffer);
        return NERR_Success;
    }

  private:
    // A user call with the password of its buffer hashed first, outside the provider's lock
    // and the database's write lock, so that neither is held through the hashing. A failure
    // to hash is the call's status.
    template <typename Body>
    static NET_API_STATUS WithSentPassword(uint32_t level, const uint8_t* buf,
                                           const Body& body) noexcept {
        try {
            // The hashed password is a temporary that lives until body returns, so the lambdas may
            // hold it by reference but must not keep it longer. The bodies passed here end in
            // OnDatabase, which is noexcept, so what the handler below catches comes from the
            // hashing.
            return body(HashSentPassword(level, buf));
        } catch (...) {
            // The path is empty because no database is involved yet; the report then names no
            // file.
            return StatusOfCurrentException("");
        }
    }

    // A call on the account database, in one transaction committed only when the call
    // succeeds. A write that would leave no enabled administrator, where there was one, is
    // refused with ERROR_LAST_ADMIN: deleting or disabling the last one, or taking it (or its
    // global group) out of Administrators.
    template <typename Body>
    NET_API_STATUS OnDatabase(const char* servername, Kind kind, uint8_t** bufptr,
                              const Body& body) noexcept {
        return OnComputer(servername, bufptr, [&](const std::string& computer) {
            // This lambda runs with the mutex already held, which is what allows it to use
            // connection_. The Sam is built anew for each call and does not outlive it.
            Sam sam{connection_.Current(), computer, AccountDomainName(computer)};
            // The transaction is declared after sam and is therefore destroyed before it, while
            // the database it works on is still in reach.
            Transaction transaction(sam.db, kind);
            // The count is taken inside the transaction and before the body, so both counts belong
            // to the same unit of work. Reads skip it. A database that has no enabled
            // administrator yet gives false here, so writes to it are not refused for that reason
            // and the first administrator can be set up.
            const bool hadAdministrator =
                kind == Kind::Write && EnabledAdministratorCount(sam.db) > 0;
            NET_API_STATUS status = body(sam);
            // Only a change from some to none is refused: going from 2 to 1 passes, going from 1
            // to 0 becomes ERROR_LAST_ADMIN. A body that failed keeps its own status, and the
            // second count is not made.
            if (status == NERR_Success && hadAdministrator &&
                EnabledAdministratorCount(sam.db) == 0) {
                status = ERROR_LAST_ADMIN;
            }
            // ERROR_MORE_DATA means that a page was delivered and more rows remain, so it counts
            // as a success. With any other status, ERROR_LAST_ADMIN included, or with an exception
            // from the body, Commit is not reached.
            if (status == NERR_Success || status == ERROR_MORE_DATA) transaction.Commit();
            return status;
        });
    }

    // A call under the provider's lock, for this computer only, that lets no exception out:
    // call_failure.h turns it into a status.
    template <typename Body>
    NET_API_STATUS OnComputer(const char* servername, uint8_t** bufptr, const Body& body) noexcept {
        try {
            // The lock is taken inside the outer try because locking a std::mutex can throw
            // std::system_error, and an exception leaving this noexcept function would end the
            // process.
            const std::lock_guard lock(mutex_);
            // Clearing comes before the server check and the body, so a call refused with
            // ERROR_BAD_NETPATH leaves null in the caller's pointer, not an old address that might
            // be freed a second time.
            if (bufptr != nullptr) *bufptr = nullptr;
            try {
                const std::string computer = platform::system::ComputerName();
                if (!NamesThisComputer(servername, computer)) return ERROR_BAD_NETPATH;
                return body(computer);
            } catch (...) {
                // This inner handler exists so that connection_.path() is read while the lock is
                // still held. In the outer handler the lock_guard is already gone, so that one
                // passes an empty path and leaves connection_ alone.
                return StatusOfCurrentException(connection_.path());
            }
        } catch (...) {
            return StatusOfCurrentException("");  // the lock itself failed
        }
    }

    // Guards connection_. A std::mutex cannot be locked twice by one thread, so a body running
    // under OnComputer must not call back into a public method of this provider that takes the
    // lock.
    std::mutex mutex_;
    // Used only from OnDatabase and OnComputer while mutex_ is held; a new use needs the same
    // lock.
    SamConnection connection_;
};

}  // namespace

// Each provider made here has a mutex of its own, so the lock orders calls within one provider but
// not between two of them.
std::unique_ptr<Provider> MakeEmbeddedProvider() { return std::make_unique<EmbeddedProvider>(); }

}  // namespace netapi::embedded
