/*
 * Carries out NETAPI calls for users, groups, shares and domain controllers through libnetapi, one
 * at a time. A forwarding method first checks the pointers it needs, then gives OnServer a lambda
 * with the real work, the call family that steers the status translation, and the result pointer
 * to clear, if it has one. OnServer runs the lambda against the prepared session and, when the
 * status hints at a lost or refused connection, probes the SMB port to tell the two apart and
 * reports the problem to the operator. The calls share one session and one lock.
 */
#include "platform/netapi/samba/samba_provider.h"

#include <cstdlib>
#include <fstream>
#include <mutex>
#include <new>
#include <string>

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/provider_selection.h"
#include "platform/netapi/samba/domain_calls.h"
#include "platform/netapi/samba/group_calls.h"
#include "platform/netapi/samba/libnetapi_session.h"
#include "platform/netapi/samba/reachability.h"
#include "platform/netapi/samba/status_translation.h"
#include "platform/netapi/samba/stdout_silence.h"
#include "platform/netapi/samba/user_calls.h"

namespace netapi::samba {
namespace {

using Family = CallFamily;

// libnetapi wants a server name without the leading backslashes ("\\DC1" fails).
std::string BareServerName(const char* servername) {
    // A null name and an empty one come out the same, as an empty string, which the rest of this
    // code takes for this computer.
    std::string name = servername == nullptr ? "" : servername;
    const auto first = name.find_first_not_of('\\');
    // "\\DC1" has its first other character at index 2 and gives "DC1"; a name of backslashes
    // alone has none and gives an empty string, since substr(npos) would throw.
    return first == std::string::npos ? std::string() : name.substr(first);
}

// Reads Samba's configuration anew on each call, so an edited workgroup or realm counts from the
// next domain lookup on. A file that cannot be opened throws nothing here; the helper then gets a
// stream in a failed state.
OwnDomain ThisComputersDomain() {
    OwnDomain own;
    std::ifstream workgroup(kSambaConfigPath);
    own.flatName = GlobalSambaSetting(workgroup, "workgroup");
    // Opened a second time so that the search for the realm starts at the top of the file,
    // wherever the first search stopped.
    std::ifstream realm(kSambaConfigPath);
    own.dnsName = GlobalSambaSetting(realm, "realm");
    return own;
}

// Why a server refused or could not be reached, for the operator, with libnetapi's own words.
std::string ConnectionProblem(const std::string& server, ConnectionFailure failure,
                              const std::string& errorText) {
    const std::string where = server.empty() ? "this computer" : server;
    // Both messages put this right before a full stop, so without a text from libnetapi the
    // sentence still ends properly: "The server DC1 could not be reached." instead of one with
    // empty brackets.
    const std::string detail = errorText.empty() ? "" : " (" + errorText + ")";
    if (failure == ConnectionFailure::Unreachable) {
        return "The server " + where + " could not be reached" + detail +
               ". Check that it is running and that its name resolves from this computer.";
    }
    return "The server " + where + " refused the credentials" + detail +
           ". Check the user name and password of the file named by ORVENDA_AUTH_FILE, or get "
           "a new Kerberos ticket with kinit; the account needs the right to manage users.";
}

// Pointers a call cannot do without: libnetapi would dereference them unchecked.
template <typename... Pointers>
bool AllGiven(const Pointers*... pointers) {
    // Folds to one && chain: AllGiven(username, bufptr) is username != nullptr && bufptr !=
    // nullptr. The methods call it before OnServer, so a call turned away here takes no lock,
    // contacts no server and leaves *bufptr as the caller had it. A null servername is not tested
    // because it stands for this computer.
    return ((pointers != nullptr) && ...);
}

// Every call takes the provider's lock, makes libnetapi's context ready for the server, keeps
// libnetapi's remarks off standard output, and translates the status; the family functions
// (user_calls.h, group_calls.h, domain_calls.h) do the work.
class SambaProvider final : public Provider {
  public:
    NET_API_STATUS NetUserAdd(const char* servername, uint32_t level, const uint8_t* buf,
                              uint32_t* parm_err) override {
        if (!AllGiven(buf)) return ERROR_INVALID_PARAMETER;
        // The null third argument tells OnServer that this call hands out no result block, so
        // there is nothing to clear. The same holds for the other calls that only change
        // something.
        return OnServer(servername, Family::User, nullptr,
                        [&](const char* server) { return AddUser(server, level, buf, parm_err); });
    }

    NET_API_STATUS NetUserDel(const char* servername, const char* username) override {
        if (!AllGiven(username)) return ERROR_INVALID_PARAMETER;
        // With the User family an unknown name, 1317 or 1332 from Samba, reaches the caller as
        // NERR_UserNotFound.
        return OnServer(servername, Family::User, nullptr,
                        [&](const char* server) { return DeleteUser(server, username); });
    }

    NET_API_STATUS NetUserGetInfo(const char* servername, const char* username, uint32_t level,
                                  uint8_t** bufptr) override {
        if (!AllGiven(username, bufptr)) return ERROR_INVALID_PARAMETER;
        // bufptr goes in twice: OnServer clears it before anything can fail, and GetUser fills it
        // once libnetapi has answered.
        return OnServer(servername, Family::User, bufptr, [&](const char* server) {
            return GetUser(server, username, level, bufptr);
        });
    }

    NET_API_STATUS NetUserSetInfo(const char* servername, const char* username, uint32_t level,
                                  const uint8_t* buf, uint32_t* parm_err) override {
        if (!AllGiven(username, buf)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::User, nullptr, [&](const char* server) {
            return SetUser(server, username, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetUserEnum(const char* servername, uint32_t level, uint32_t filter,
                               uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                               uint32_t* totalentries, uint32_t* resume_handle) override {
        // resume_handle is left out of the check, as in the other enumerations here, and is passed
        // on as the caller gave it.
        if (!AllGiven(bufptr, entriesread, totalentries)) return ERROR_INVALID_PARAMETER;
        // An enumeration names no account, so the family is Other: apart from connection problems,
        // Samba's status is passed on untouched.
        return OnServer(servername, Family::Other, bufptr, [&](const char* server) {
            return EnumerateUsers(server, level, filter, bufptr, prefmaxlen, entriesread,
                                  totalentries, resume_handle);
        });
    }

    NET_API_STATUS NetUserGetGroups(const char* servername, const char* username, uint32_t level,
                                    uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries) override {
        if (!AllGiven(username, bufptr, entriesread, totalentries)) return ERROR_INVALID_PARAMETER;
        // The user is what this call names, so the family is User although the results are groups.
        return OnServer(servername, Family::User, bufptr, [&](const char* server) {
            return GetUserGroups(server, username, level, bufptr, prefmaxlen, entriesread,
                                 totalentries);
        });
    }

    NET_API_STATUS NetUserGetLocalGroups(const char* servername, const char* username,
                                         uint32_t level, uint32_t flags, uint8_t** bufptr,
                                         uint32_t prefmaxlen, uint32_t* entriesread,
                                         uint32_t* totalentries) override {
        if (!AllGiven(username, bufptr, entriesread, totalentries)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::User, bufptr, [&](const char* server) {
            return GetUserLocalGroups(server, username, level, flags, bufptr, prefmaxlen,
                                      entriesread, totalentries);
        });
    }

    NET_API_STATUS NetUserModalsGet(const char* servername, uint32_t level,
                                    uint8_t** bufptr) override {
        if (!AllGiven(bufptr)) return ERROR_INVALID_PARAMETER;
        // The modals are settings of the whole account database and name no user; a "not found"
        // translation would have nothing to refer to.
        return OnServer(servername, Family::Other, bufptr,
                        [&](const char* server) { return GetUserModals(server, level, bufptr); });
    }

    NET_API_STATUS NetUserModalsSet(const char* servername, uint32_t level, const uint8_t* buf,
                                    uint32_t* parm_err) override {
        if (!AllGiven(buf)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Other, nullptr, [&](const char* server) {
            return SetUserModals(server, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                               uint32_t* parm_err) override {
        if (!AllGiven(buf)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Group, nullptr, [&](const char* server) {
            // The second argument picks the kind of group in the shared functions: true for global
            // groups here and in the other NetGroup calls, false in the NetLocalGroup ones. It has
            // to agree with the family given to OnServer, or the statuses are translated for the
            // wrong kind.
            return AddGroup(server, true, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetGroupDel(const char* servername, const char* groupname) override {
        if (!AllGiven(groupname)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Group, nullptr,
                        [&](const char* server) { return DeleteGroup(server, true, groupname); });
    }

    NET_API_STATUS NetGroupGetInfo(const char* servername, const char* groupname, uint32_t level,
                                   uint8_t** bufptr) override {
        if (!AllGiven(groupname, bufptr)) return ERROR_INVALID_PARAMETER;
        // The Group family also turns 1804, the answer for a group of the other kind, into
        // NERR_GroupNotFound: a local group's name does not count as a global group.
        return OnServer(servername, Family::Group, bufptr, [&](const char* server) {
            return GetGroup(server, true, groupname, level, bufptr);
        });
    }

    NET_API_STATUS NetGroupSetInfo(const char* servername, const char* groupname, uint32_t level,
                                   const uint8_t* buf, uint32_t* parm_err) override {
        if (!AllGiven(groupname, buf)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Group, nullptr, [&](const char* server) {
            return SetGroup(server, true, groupname, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetGroupAddUser(const char* servername, const char* groupname,
                                   const char* username) override {
        if (!AllGiven(groupname, username)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::GroupMembership, nullptr, [&](const char* server) {
            // Here the flag means add or remove, not global or local: true adds the user, and
            // NetGroupDelUser passes false.
            return ChangeGroupMembership(server, true, groupname, username);
        });
    }

    NET_API_STATUS NetGroupDelUser(const char* servername, const char* groupname,
                                   const char* username) override {
        if (!AllGiven(groupname, username)) return ERROR_INVALID_PARAMETER;
        // Two names are given, and this family has no rule for 1332, so an unmapped name stays
        // 1332. Removing a user who is not in the group turns 1321 into NERR_UserNotInGroup.
        return OnServer(servername, Family::GroupMembership, nullptr, [&](const char* server) {
            return ChangeGroupMembership(server, false, groupname, username);
        });
    }

    NET_API_STATUS NetGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                                uint32_t* resume_handle) override {
        if (!AllGiven(bufptr, entriesread, totalentries)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Other, bufptr, [&](const char* server) {
            return EnumerateGroups(server, true, level, bufptr, prefmaxlen, entriesread,
                                   totalentries, resume_handle);
        });
    }

    NET_API_STATUS NetGroupGetUsers(const char* servername, const char* groupname, uint32_t level,
                                    uint8_t** bufptr, uint32_t prefmaxlen, uint32_t* entriesread,
                                    uint32_t* totalentries, uint32_t* resume_handle) override {
        if (!AllGiven(groupname, bufptr, entriesread, totalentries)) return ERROR_INVALID_PARAMETER;
        // The call lists users, but the group is the name that can be missing, hence the Group
        // family.
        return OnServer(servername, Family::Group, bufptr, [&](const char* server) {
            return GetGroupUsers(server, groupname, level, bufptr, prefmaxlen, entriesread,
                                 totalentries, resume_handle);
        });
    }

    NET_API_STATUS NetLocalGroupAdd(const char* servername, uint32_t level, const uint8_t* buf,
                                    uint32_t* parm_err) override {
        if (!AllGiven(buf)) return ERROR_INVALID_PARAMETER;
        // This family does not translate 1318, so a create that meets an existing local group
        // returns Samba's own status, where NetGroupAdd gives NERR_GroupExists.
        return OnServer(servername, Family::LocalGroup, nullptr, [&](const char* server) {
            return AddGroup(server, false, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetLocalGroupDel(const char* servername, const char* groupname) override {
        if (!AllGiven(groupname)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::LocalGroup, nullptr,
                        [&](const char* server) { return DeleteGroup(server, false, groupname); });
    }

    NET_API_STATUS NetLocalGroupGetInfo(const char* servername, const char* groupname,
                                        uint32_t level, uint8_t** bufptr) override {
        if (!AllGiven(groupname, bufptr)) return ERROR_INVALID_PARAMETER;
        // Compared with global groups, 1337 counts as "not found" as well: Samba gives it when the
        // name belongs to a user or a global group.
        return OnServer(servername, Family::LocalGroup, bufptr, [&](const char* server) {
            return GetGroup(server, false, groupname, level, bufptr);
        });
    }

    NET_API_STATUS NetLocalGroupSetInfo(const char* servername, const char* groupname,
                                        uint32_t level, const uint8_t* buf,
                                        uint32_t* parm_err) override {
        if (!AllGiven(groupname, buf)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::LocalGroup, nullptr, [&](const char* server) {
            return SetGroup(server, false, groupname, level, buf, parm_err);
        });
    }

    NET_API_STATUS NetLocalGroupAddMembers(const char* servername, const char* groupname,
                                           uint32_t level, const uint8_t* buf,
                                           uint32_t totalentries) override {
        // buf is not among the required pointers here or in NetLocalGroupDelMembers; it goes to
        // ChangeLocalGroupMembers together with totalentries.
        if (!AllGiven(groupname)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::LocalGroupMembership, nullptr, [&](const char* server) {
            return ChangeLocalGroupMembers(server, true, groupname, level, buf, totalentries);
        });
    }

    NET_API_STATUS NetLocalGroupDelMembers(const char* servername, const char* groupname,
                                           uint32_t level, const uint8_t* buf,
                                           uint32_t totalentries) override {
        if (!AllGiven(groupname)) return ERROR_INVALID_PARAMETER;
        // Members have their own family because their statuses differ from those of global groups:
        // 1321 becomes ERROR_MEMBER_NOT_IN_ALIAS here, not NERR_UserNotInGroup.
        return OnServer(servername, Family::LocalGroupMembership, nullptr, [&](const char* server) {
            return ChangeLocalGroupMembers(server, false, groupname, level, buf, totalentries);
        });
    }

    NET_API_STATUS NetLocalGroupEnum(const char* servername, uint32_t level, uint8_t** bufptr,
                                     uint32_t prefmaxlen, uint32_t* entriesread,
                                     uint32_t* totalentries, uint32_t* resume_handle) override {
        if (!AllGiven(bufptr, entriesread, totalentries)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Other, bufptr, [&](const char* server) {
            return EnumerateGroups(server, false, level, bufptr, prefmaxlen, entriesread,
                                   totalentries, resume_handle);
        });
    }

    // libnetapi does not implement it; a level no provider has is still the caller's error.
    NET_API_STATUS NetLocalGroupGetMembers(const char*, const char*, uint32_t level,
                                           uint8_t** bufptr, uint32_t, uint32_t*, uint32_t*,
                                           uint32_t*) override {
        // Cleared even though nothing is fetched, so a caller that frees its pointer after a
        // failure frees null and not a stale address. The lock and the session are not needed.
        if (bufptr != nullptr) *bufptr = nullptr;
        // Levels 0 to 3 answer ERROR_NOT_SUPPORTED; level 4, for example, answers
        // ERROR_INVALID_LEVEL.
        return level > 3 ? ERROR_INVALID_LEVEL : ERROR_NOT_SUPPORTED;
    }

    // The PDC is found through DNS from here: the server named is not asked.
    NET_API_STATUS NetGetDCName(const char*, const char* domainname, uint8_t** bufptr) override {
        if (!AllGiven(bufptr)) return ERROR_INVALID_PARAMETER;
        // The null server makes OnServer prepare the session for this computer, and the lambda
        // ignores its argument. domainname may be null here; it goes on as it is, next to this
        // computer's own domain names.
        return OnServer(nullptr, Family::Other, bufptr, [&](const char*) {
            return GetPrimaryDomainController(domainname, ThisComputersDomain(), bufptr);
        });
    }

    // The DC locator runs here, as for NetGetDCName: the server named is not asked.
    NET_API_STATUS DsGetDcName(const char*, const char* domainname, uint32_t flags,
                               uint8_t** bufptr) override {
        if (!AllGiven(bufptr)) return ERROR_INVALID_PARAMETER;
        // ThisComputersDomain runs inside the lambda, so an exception from it, such as a failed
        // allocation, is caught by OnServer and comes back as a status.
        return OnServer(nullptr, Family::Other, bufptr, [&](const char*) {
            return FindDomainController(domainname, flags, ThisComputersDomain(), bufptr);
        });
    }

    NET_API_STATUS NetShareAdd(const char* servername, uint32_t level, const uint8_t* buf,
                               uint32_t* parm_err) override {
        if (!AllGiven(buf)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Other, nullptr,
                        [&](const char* server) { return AddShare(server, level, buf, parm_err); });
    }

    NET_API_STATUS NetShareDel(const char* servername, const char* netname, uint32_t) override {
        if (!AllGiven(netname)) return ERROR_INVALID_PARAMETER;
        // The last parameter of NetShareDel has no name because its value is not used. Shares have
        // no family of their own, so a missing share keeps Samba's status.
        return OnServer(servername, Family::Other, nullptr,
                        [&](const char* server) { return DeleteShare(server, netname); });
    }

    NET_API_STATUS NetShareGetInfo(const char* servername, const char* netname, uint32_t level,
                                   uint8_t** bufptr) override {
        if (!AllGiven(netname, bufptr)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Other, bufptr, [&](const char* server) {
            return GetShare(server, netname, level, bufptr);
        });
    }

    // libnetapi does not implement it.
    NET_API_STATUS NetWkstaUserEnum(const char*, uint32_t, uint8_t** bufptr, uint32_t, uint32_t*,
                                    uint32_t*, uint32_t*) override {
        if (bufptr != nullptr) *bufptr = nullptr;
        return ERROR_NOT_SUPPORTED;
    }

    NET_API_STATUS NetWkstaGetInfo(const char* servername, uint32_t level,
                                   uint8_t** bufptr) override {
        if (!AllGiven(bufptr)) return ERROR_INVALID_PARAMETER;
        return OnServer(servername, Family::Other, bufptr, [&](const char* server) {
            return GetWorkstationInfo(server, level, bufptr);
        });
    }

    // Results are copied out of libnetapi's buffers into blocks of our own layout
    // (repack.h), one malloc block each; libnetapi's own buffers never leave this provider.
    NET_API_STATUS NetApiBufferFree(void* buffer) override {
        // Takes no lock, as free is thread-safe by itself, and null is allowed. A result block
        // allocated in any way other than malloc would break here, so the packing code and this
        // line must change together.
        std::free(buffer);
        return NERR_Success;
    }

  private:
    // Shared frame of the forwarding methods. body gets the bare server name, or null for this
    // computer, and returns a raw Samba status. Being noexcept, the function turns exceptions into
    // statuses, since callers of a NETAPI function expect a number.
    template <typename Body>
    NET_API_STATUS OnServer(const char* servername, Family family, uint8_t** bufptr,
                            const Body& body) noexcept {
        try {
            // Comes before the silence on purpose. Standard output belongs to the whole process:
            // if two silences overlapped, the second would save /dev/null as the real output and
            // could put that back at the end. Locals are destroyed in reverse order, so the output
            // is restored before the lock is released.
            const std::lock_guard lock(mutex_);
            // Done before Prepare and body, so each failure after this point leaves the caller
            // with null.
            if (bufptr != nullptr) *bufptr = nullptr;
            const StdoutSilence silence;
            const std::string server = BareServerName(servername);
            NET_API_STATUS status = session_.Prepare(server);
            // A status from Prepare goes out as it is, with no translation, probe or report from
            // here.
            if (status != NERR_Success) return status;
            // The c_str pointer is valid only while server lives, that is, until this function
            // returns; body must not keep it.
            status = body(server.empty() ? nullptr : server.c_str());
            // ERROR_MORE_DATA is a partial success: the caller has entries in *bufptr and may ask
            // for the rest, so it must not pass through the error handling below.
            if (status == NERR_Success || status == ERROR_MORE_DATA) return status;
            if (!MayBeConnectionFailure(status)) {
                // The last argument has no effect here, because WindowsStatus looks at it only for
                // connection statuses. The port probe is skipped as well, so ordinary errors such
                // as an unknown user cost no extra wait.
                return WindowsStatus(family, status, ConnectionFailure::Refused);
            }
            // A server that answers on its SMB port refused who we are.
            const ConnectionFailure failure = AnswersOnSmbPort(server)
                                                  ? ConnectionFailure::Refused
                                                  : ConnectionFailure::Unreachable;
            // The probe before this line can take up to 3 seconds for each address of the server,
            // with the lock held, so other calls wait meanwhile.
            const NET_API_STATUS translated = WindowsStatus(family, status, failure);
            // Equal statuses mean that no rule for connections applied. A 1003 from a server that
            // answers becomes ERROR_ACCESS_DENIED and is reported; a 64 from such a server stays
            // 64 and is not. ErrorText is asked with the untranslated status, the one that
            // libnetapi itself gave.
            if (translated != status) {
                ReportProblem(ConnectionProblem(server, failure, session_.ErrorText(status)));
            }
            return translated;
        } catch (const std::bad_alloc&) {
            return ERROR_NOT_ENOUGH_MEMORY;
        } catch (...) {
            return ERROR_INTERNAL_ERROR;
        }
    }

    // Guards session_ and, through StdoutSilence, the redirected standard output.
    std::mutex mutex_;
    // One session serves all servers in turn, so Prepare has to run before each body, under the
    // lock.
    LibnetapiSession session_;
};

}  // namespace

// The class is local to this file, so callers get it only through this function and use it through
// Provider.
std::unique_ptr<Provider> MakeSambaProvider() { return std::make_unique<SambaProvider>(); }

}  // namespace netapi::samba
