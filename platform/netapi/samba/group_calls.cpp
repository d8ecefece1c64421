/*
 * Creates, reads, changes and lists global and local groups through libnetapi; in most calls a
 * global flag picks between the two families of functions and structures. Reads hand libnetapi's
 * buffer to a LibnetapiBuffer and copy it out through Repack, while writes build a libnetapi
 * structure that points at the caller's strings. Reading one global group takes a detour through
 * enumeration in GetGlobalGroup. Changing local group members has two phases:
 * ChangeLocalGroupMembers resolves the whole list to SIDs, using SidFromText or LookUpMemberSid,
 * and only then applies them one by one through ChangeOneMember, undoing the earlier ones if one
 * fails.
 */
#include "platform/netapi/samba/group_calls.h"

#include <strings.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/netapi/samba/domain_calls.h"
#include "platform/netapi/samba/libnetapi.h"
#include "platform/netapi/samba/repack.h"
#include "platform/netapi/samba/sid_text.h"

namespace netapi::samba {
namespace {

// Samba's answer when a name maps to no account.
constexpr NET_API_STATUS kNoneMapped = 1332;
// On this status, as on kNoneMapped, LookUpSid goes on to try the name as a global group.
constexpr NET_API_STATUS kNoSuchUser = 1317;
// Samba's answers when a name is an account of another kind than the call looks for.
constexpr NET_API_STATUS kNotAGroup = 1337;
constexpr NET_API_STATUS kOtherKindOfAccount = 1804;
// Compared without regard to case, so "builtin\Users" is recognised as well.
constexpr const char* kBuiltinDomain = "BUILTIN";

// Only success counts as yes; any other status, whatever its cause, reads as no. The level-0 entry
// itself is not looked at, and result is there to free it.
bool IsLocalGroup(const char* server, const std::string& name) {
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(::NetLocalGroupGetInfo(server, name.c_str(), 0, &raw));
    const LibnetapiBuffer result(raw);
    return status == NERR_Success;
}

// Global and local group structures differ only in their field prefixes here. The requires test
// picks the branch at compile time, and the branch not taken is never instantiated, so one
// template serves both families. In and Out must belong to the same family.
template <typename In, typename Out>
void FillNameAndComment(const In& in, Out& out, StringArea& area) {
    if constexpr (requires { in.grpi1_name; }) {
        out.grpi1_name = area.Text(TextOr(in.grpi1_name));
        out.grpi1_comment = area.Text(TextOr(in.grpi1_comment));
    } else {
        out.lgrpi1_name = area.Text(TextOr(in.lgrpi1_name));
        out.lgrpi1_comment = area.Text(TextOr(in.lgrpi1_comment));
    }
}

// Copies libnetapi's level-0 or level-1 group entries into ours.
void RepackGroups(bool global, uint32_t level, const LibnetapiBuffer& result, uint32_t count,
                  uint8_t** bufptr) {
    // A generic lambda, because the entry types differ between the calls below; the requires test
    // works as in FillNameAndComment.
    const auto name0 = [](const auto& in, auto& out, StringArea& area) {
        if constexpr (requires { in.grpi0_name; }) {
            out.grpi0_name = area.Text(TextOr(in.grpi0_name));
        } else {
            out.lgrpi0_name = area.Text(TextOr(in.lgrpi0_name));
        }
    };
    const auto name1 = [](const auto& in, auto& out, StringArea& area) {
        FillNameAndComment(in, out, area);
    };
    // At most one of these four conditions holds. Each pairs our type with the libnetapi type of
    // the same family and level, which is what gives the raw buffer its meaning. A level above 1
    // would match none and leave bufptr unwritten, so callers check the level first.
    if (global && level == 0) Repack<GROUP_INFO_0, ::GROUP_INFO_0>(result, count, bufptr, name0);
    if (global && level == 1) Repack<GROUP_INFO_1, ::GROUP_INFO_1>(result, count, bufptr, name1);
    if (!global && level == 0) {
        Repack<LOCALGROUP_INFO_0, ::LOCALGROUP_INFO_0>(result, count, bufptr, name0);
    }
    if (!global && level == 1) {
        Repack<LOCALGROUP_INFO_1, ::LOCALGROUP_INFO_1>(result, count, bufptr, name1);
    }
}

// The SID of a user or a global group, or the status that says why there is none: a local
// group cannot be a member of another.
NET_API_STATUS LookUpSid(const char* server, const std::string& name, domsid& sid) {
    // The name is tried as a user first, then as a global group, and last as a local group. Level
    // 23 is asked for because its entry carries the SID, which is copied by value since the buffer
    // is freed on return.
    uint8_t* raw = nullptr;
    NET_API_STATUS status = StatusOf(::NetUserGetInfo(server, name.c_str(), 23, &raw));
    LibnetapiBuffer user(raw);
    if (status == NERR_Success && EntriesOf<::USER_INFO_23>(user)->usri23_user_sid != nullptr) {
        sid = *EntriesOf<::USER_INFO_23>(user)->usri23_user_sid;
        return NERR_Success;
    }
    if (status != kNoneMapped && status != kNoSuchUser && status != kOtherKindOfAccount &&
        status != NERR_UserNotFound) {
        return status;
    }
    // The buffer from the user lookup still belongs to user. Without this reset, a group call that
    // fails without writing raw would leave the old pointer there, and both owners would free it.
    raw = nullptr;
    status = StatusOf(::NetGroupGetInfo(server, name.c_str(), 3, &raw));
    const LibnetapiBuffer group(raw);
    if (status == NERR_Success && EntriesOf<::GROUP_INFO_3>(group)->grpi3_group_sid != nullptr) {
        sid = *EntriesOf<::GROUP_INFO_3>(group)->grpi3_group_sid;
        return NERR_Success;
    }
    // These statuses mean that the name is not a global group, so the search goes on. Anything
    // else, such as a connection failure, is returned as it is, so that it is not mistaken for an
    // unknown member.
    if (status != NERR_Success && status != kNoneMapped && status != NERR_GroupNotFound &&
        status != kNotAGroup && status != kOtherKindOfAccount) {
        return status;
    }
    // No SID can come from here. The local group check only decides which error the caller sees.
    return IsLocalGroup(server, name) ? ERROR_INVALID_MEMBER : ERROR_NO_SUCH_MEMBER;
}

// The SID of a member named "name" or "DOMAIN\name". The server knows the accounts of its own
// domain and the built-in local groups (which cannot be members); a name in any other domain
// is no member it can add.
NET_API_STATUS LookUpMemberSid(const char* server, const std::string& qualified, domsid& sid) {
    // Splits at the first backslash: "CORP\alice" gives domain CORP and name alice. A name without
    // one is looked up on the server directly.
    const auto slash = qualified.find('\\');
    if (slash == std::string::npos) return LookUpSid(server, qualified, sid);
    const std::string domain = qualified.substr(0, slash);
    const std::string name = qualified.substr(slash + 1);
    if (strcasecmp(domain.c_str(), kBuiltinDomain) == 0) {
        return IsLocalGroup(server, name) ? ERROR_INVALID_MEMBER : ERROR_NO_SUCH_MEMBER;
    }
    // The server is asked for its own domain, since it may differ from this computer's. This costs
    // a further call for each qualified name, and a failure of that call is returned instead of
    // being reported as an unknown member.
    std::string serverDomain;
    const NET_API_STATUS status = GetServerDomain(server, serverDomain);
    if (status != NERR_Success) return status;
    if (strcasecmp(domain.c_str(), serverDomain.c_str()) != 0) return ERROR_NO_SUCH_MEMBER;
    return LookUpSid(server, name, sid);
}

// libnetapi's NetGroupGetInfo returns a name and comment that point into memory it has freed
// before returning (seen under AddressSanitizer); its enumeration copies them. So NetGroupGetInfo
// only says whether the group exists (with its own statuses), and the entry is read from
// NetGroupEnum.
NET_API_STATUS GetGlobalGroup(const char* server, const char* name, uint32_t level,
                              uint8_t** bufptr) {
    uint8_t* raw = nullptr;
    NET_API_STATUS status = StatusOf(::NetGroupGetInfo(server, name, 0, &raw));
    const LibnetapiBuffer unusable(raw);
    if (status != NERR_Success) return status;

    // The handle starts at 0 for the first page and is carried from one page to the next; it must
    // stay outside the loop, or each round would read the first page again.
    uint32_t resume = 0;
    do {
        uint8_t* pageRaw = nullptr;
        uint32_t read = 0;
        uint32_t total = 0;
        status = StatusOf(
            ::NetGroupEnum(server, 1, &pageRaw, MAX_PREFERRED_LENGTH, &read, &total, &resume));
        // Owned per round, so a page is freed before the next is fetched. The matching entry is
        // therefore repacked inside the loop, while its strings are still valid.
        const LibnetapiBuffer page(pageRaw);
        if (status != NERR_Success && status != ERROR_MORE_DATA) return status;
        const auto* entries = EntriesOf<::GROUP_INFO_1>(page);
        for (uint32_t i = 0; i < read; ++i) {
            // Names are matched without regard to case, so asking for "admins" finds "Admins", and
            // the result carries the spelling from the enumeration.
            if (strcasecmp(TextOr(entries[i].grpi1_name), name) != 0) continue;
            // The page was read at level 1 whichever level the caller wants, so level 0 takes just
            // the name out of the larger entry.
            if (level == 0) {
                Repack<GROUP_INFO_0, ::GROUP_INFO_1>(
                    &entries[i], 1, bufptr, [](const auto& in, auto& out, StringArea& area) {
                        out.grpi0_name = area.Text(TextOr(in.grpi1_name));
                    });
            } else {
                Repack<GROUP_INFO_1, ::GROUP_INFO_1>(
                    &entries[i], 1, bufptr, [](const auto& in, auto& out, StringArea& area) {
                        FillNameAndComment(in, out, area);
                    });
            }
            return NERR_Success;
        }
    } while (status == ERROR_MORE_DATA);
    return NERR_GroupNotFound;  // deleted between the two calls
}

// The entry points at sid and does not copy it, so sid has to live until the call returns. The
// count is fixed at 1 so that a status belongs to exactly one member.
NET_API_STATUS ChangeOneMember(const char* server, bool add, const char* group, domsid& sid) {
    ::LOCALGROUP_MEMBERS_INFO_0 member{&sid};
    return StatusOf(add ? ::NetLocalGroupAddMembers(server, group, 0, AsInput(member), 1)
                        : ::NetLocalGroupDelMembers(server, group, 0, AsInput(member), 1));
}

}  // namespace

NET_API_STATUS AddGroup(AccountCreation& creation, const char* server, bool global,
                        uint32_t level, const uint8_t* buf, uint32_t* parm_err) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    ParameterError error(parm_err);
    if (global) {
        // At level 0 the caller's buffer holds only a name. The name is the first field at both
        // levels, so it can be read through the level-1 type, but the comment must not be touched
        // unless level is 1. libnetapi is then called at level 1 in both cases, with a null
        // comment for level 0.
        const auto& in = *reinterpret_cast<const GROUP_INFO_1*>(buf);
        ::GROUP_INFO_1 info{in.grpi1_name, level == 1 ? in.grpi1_comment : nullptr};
        // A null server is passed to Create as an empty string, while the call inside keeps the
        // null. The lambda captures info and error by reference, so it must not be kept beyond
        // this function.
        return creation.Create(server == nullptr ? "" : server, [&] {
            return StatusOf(::NetGroupAdd(server, 1, AsInput(info), error.get()));
        });
    }
    const auto& in = *reinterpret_cast<const LOCALGROUP_INFO_1*>(buf);
    ::LOCALGROUP_INFO_1 info{in.lgrpi1_name, level == 1 ? in.lgrpi1_comment : nullptr};
    return creation.Create(server == nullptr ? "" : server, [&] {
        return StatusOf(::NetLocalGroupAdd(server, 1, AsInput(info), error.get()));
    });
}

NET_API_STATUS DeleteGroup(const char* server, bool global, const char* name) {
    return StatusOf(global ? ::NetGroupDel(server, name) : ::NetLocalGroupDel(server, name));
}

NET_API_STATUS GetGroup(const char* server, bool global, const char* name, uint32_t level,
                        uint8_t** bufptr) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    // Global groups leave here, so what follows handles local groups.
    if (global) return GetGlobalGroup(server, name, level, bufptr);
    uint8_t* raw = nullptr;
    const NET_API_STATUS status =
        StatusOf(global ? ::NetGroupGetInfo(server, name, level, &raw)
                        : ::NetLocalGroupGetInfo(server, name, level, &raw));
    const LibnetapiBuffer result(raw);
    if (status == NERR_Success) RepackGroups(global, level, result, 1, bufptr);
    return status;
}

NET_API_STATUS SetGroup(const char* server, bool global, const char* name, uint32_t level,
                        const uint8_t* buf, uint32_t* parm_err) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    ParameterError error(parm_err);
    // Level 0 renames; level 1 sets the name and the comment.
    if (global) {
        // The level-1 type is used to read level-0 buffers too, which works as long as only the
        // name is read for level 0. The parameter name is the group's current name; the one in the
        // buffer is the new one.
        const auto& in = *reinterpret_cast<const GROUP_INFO_1*>(buf);
        if (level == 0) {
            ::GROUP_INFO_0 info{in.grpi1_name};
            return StatusOf(::NetGroupSetInfo(server, name, 0, AsInput(info), error.get()));
        }
        ::GROUP_INFO_1 info{in.grpi1_name, in.grpi1_comment};
        return StatusOf(::NetGroupSetInfo(server, name, 1, AsInput(info), error.get()));
    }
    const auto& in = *reinterpret_cast<const LOCALGROUP_INFO_1*>(buf);
    if (level == 0) {
        ::LOCALGROUP_INFO_0 info{in.lgrpi1_name};
        return StatusOf(::NetLocalGroupSetInfo(server, name, 0, AsInput(info), error.get()));
    }
    ::LOCALGROUP_INFO_1 info{in.lgrpi1_name, in.lgrpi1_comment};
    return StatusOf(::NetLocalGroupSetInfo(server, name, 1, AsInput(info), error.get()));
}

NET_API_STATUS EnumerateGroups(const char* server, bool global, uint32_t level, uint8_t** bufptr,
                               uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                               uint32_t* resume_handle) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    ResumeHandle resume(resume_handle);
    const NET_API_STATUS status =
        StatusOf(global ? ::NetGroupEnum(server, level, &raw, prefmaxlen, entriesread, totalentries,
                                         resume.get())
                        : ::NetLocalGroupEnum(server, level, &raw, prefmaxlen, entriesread,
                                              totalentries, resume.get()));
    // Finish sets the handle back to 0 only on success. With ERROR_MORE_DATA it keeps its
    // position, so the caller can pass it in again for the next page.
    resume.Finish(status);
    const LibnetapiBuffer result(raw);
    // ERROR_MORE_DATA still comes with a page of entries, so it is repacked like a success and the
    // status tells the caller to continue. entriesread is dereferenced here and must not be null.
    if (status == NERR_Success || status == ERROR_MORE_DATA) {
        RepackGroups(global, level, result, *entriesread, bufptr);
    }
    return status;
}

NET_API_STATUS GetGroupUsers(const char* server, const char* name, uint32_t level, uint8_t** bufptr,
                             uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                             uint32_t* resume_handle) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    ResumeHandle resume(resume_handle);
    // Paging works as in EnumerateGroups: a partial page is delivered together with
    // ERROR_MORE_DATA, and the handle goes back to 0 after the last one.
    const NET_API_STATUS status = StatusOf(::NetGroupGetUsers(
        server, name, level, &raw, prefmaxlen, entriesread, totalentries, resume.get()));
    resume.Finish(status);
    const LibnetapiBuffer result(raw);
    if (status == NERR_Success || status == ERROR_MORE_DATA) {
        Repack<GROUP_USERS_INFO_0, ::GROUP_USERS_INFO_0>(
            result, *entriesread, bufptr, [](const auto& in, auto& out, StringArea& area) {
                out.grui0_name = area.Text(TextOr(in.grui0_name));
            });
    }
    return status;
}

NET_API_STATUS ChangeGroupMembership(const char* server, bool add, const char* group,
                                     const char* user) {
    // Takes one user by name and hands it to libnetapi directly, without the SID lookup and
    // rollback that local group members go through.
    return StatusOf(add ? ::NetGroupAddUser(server, group, user)
                        : ::NetGroupDelUser(server, group, user));
}

NET_API_STATUS ChangeLocalGroupMembers(const char* server, bool add, const char* group,
                                       uint32_t level, const uint8_t* buf, uint32_t totalentries) {
    if (level != 0 && level != 3) return ERROR_INVALID_LEVEL;
    // A null buffer is accepted with a count of 0; both loops are then skipped and the result is
    // NERR_Success without a call to the server.
    if (buf == nullptr && totalentries != 0) return ERROR_INVALID_PARAMETER;
    std::vector<domsid> members;
    // The whole list is resolved before the first change, so a malformed SID or an unknown name
    // anywhere in it returns with the group untouched.
    for (uint32_t i = 0; i < totalentries; ++i) {
        domsid sid{};
        if (level == 0) {
            const auto* entry = reinterpret_cast<const LOCALGROUP_MEMBERS_INFO_0*>(buf) + i;
            const std::optional<domsid> parsed = SidFromText(TextOr(entry->lgrmi0_sid));
            if (!parsed) return ERROR_INVALID_PARAMETER;
            sid = *parsed;
        } else {
            const auto* entry = reinterpret_cast<const LOCALGROUP_MEMBERS_INFO_3*>(buf) + i;
            if (entry->lgrmi3_domainandname == nullptr) return ERROR_INVALID_PARAMETER;
            const NET_API_STATUS status = LookUpMemberSid(server, entry->lgrmi3_domainandname, sid);
            if (status != NERR_Success) return status;
        }
        members.push_back(sid);
    }
    // Members are applied in the caller's order. If the third fails, done is 2, and the inner loop
    // reverses index 1 and then index 0 with the opposite operation; the failed member is not
    // included. The caller gets the status of the call that failed.
    for (size_t done = 0; done < members.size(); ++done) {
        const NET_API_STATUS status = ChangeOneMember(server, add, group, members[done]);
        if (status == NERR_Success) continue;
        while (done-- > 0) ChangeOneMember(server, !add, group, members[done]);
        return status;
    }
    return NERR_Success;
}

}  // namespace netapi::samba
