/*
 * Answers the calls on local groups, and the question which local groups a user is in, from the
 * account database. The group calls follow the same path as those for global groups: check the
 * arguments, read the fields for the level, and hand over to the shared helpers with
 * AccountKind::Alias. GetUserLocalGroups builds its own query from the two SQL pieces below and
 * answers through AnswerPage.
 */
#include "platform/netapi/embedded/local_group_calls.h"

#include "platform/netapi/embedded/group_accounts.h"
#include "platform/netapi/embedded/user_calls.h"

namespace netapi::embedded {
namespace {

constexpr auto ReadFields =
    ReadGroupFields<LOCALGROUP_INFO_0, LOCALGROUP_INFO_1, &LOCALGROUP_INFO_0::lgrpi0_name,
                    &LOCALGROUP_INFO_1::lgrpi1_name, &LOCALGROUP_INFO_1::lgrpi1_comment>;
using Entries = GroupEntries<LOCALGROUP_INFO_0, LOCALGROUP_INFO_1, &LOCALGROUP_INFO_0::lgrpi0_name,
                             &LOCALGROUP_INFO_1::lgrpi1_name, &LOCALGROUP_INFO_1::lgrpi1_comment>;

// The parameter is numbered so that this text and the one appended to it share a single bound RID.
constexpr const char* kDirectLocalGroups =
    "SELECT a.rid, a.name FROM alias_members m JOIN accounts a ON a.rid = m.alias_rid "
    "WHERE m.member_rid = ?1";
// UNION, not UNION ALL, drops repeated rows: a user who is in local group 544 both directly and
// through global group 513 gets 544 once. The leading space separates it from the text before.
constexpr const char* kIndirectLocalGroups =
    " UNION SELECT a.rid, a.name FROM alias_members m JOIN accounts a ON a.rid = m.alias_rid "
    "JOIN group_members g ON g.group_rid = m.member_rid WHERE g.user_rid = ?1";

}  // namespace

NET_API_STATUS AddLocalGroup(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    return AddGroupAccount(sam, AccountKind::Alias, ReadFields(level, buf), parm_err);
}

NET_API_STATUS DeleteLocalGroup(Sam& sam, const char* groupname) {
    return DeleteGroupAccount(sam, AccountKind::Alias, groupname);
}

// The caller owns the buffer put in *bufptr on success; the failure returns do not write to it.
NET_API_STATUS GetLocalGroupInfo(Sam& sam, const char* groupname, uint32_t level,
                                 uint8_t** bufptr) {
    if (bufptr == nullptr || groupname == nullptr) return ERROR_INVALID_PARAMETER;
    if (level > 1) return ERROR_INVALID_LEVEL;
    const std::optional<Account> group = FindGroupAccount(sam.db, AccountKind::Alias, groupname);
    if (!group) return NERR_GroupNotFound;
    *bufptr = Entries::Pack(level, *group).release();
    return NERR_Success;
}

NET_API_STATUS SetLocalGroupInfo(Sam& sam, const char* groupname, uint32_t level,
                                 const uint8_t* buf, uint32_t* parm_err) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    return SetGroupAccountInfo(sam, AccountKind::Alias, groupname, level, ReadFields(level, buf),
                               parm_err);
}

NET_API_STATUS EnumerateLocalGroups(Sam& sam, uint32_t level, const PageRequest& request) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    return Entries::AnswerPage(
        level, ListGroupAccounts(sam.db, AccountKind::Alias, request.resumeKey()), request);
}

NET_API_STATUS GetUserLocalGroups(Sam& sam, const char* username, uint32_t level, uint32_t flags,
                                  const PageRequest& request) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    // A bit other than LG_INCLUDE_INDIRECT is refused before the slots are cleared: flags of 3
    // leave 2 after the mask, which gives ERROR_INVALID_PARAMETER.
    if ((flags & ~LG_INCLUDE_INDIRECT) != 0) return ERROR_INVALID_PARAMETER;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    const std::optional<Account> user = FindUser(sam.db, username);
    if (!user) return NERR_UserNotFound;
    const bool indirect = (flags & LG_INCLUDE_INDIRECT) != 0;
    // ORDER BY 1 sorts the whole result by its first column, the RID, with or without the second
    // half.
    Statement groups = sam.db.Prepare(std::string(kDirectLocalGroups) +
                                      (indirect ? kIndirectLocalGroups : "") + " ORDER BY 1");
    groups.Bind(user->rid);
    std::vector<NameRow> rows;
    while (groups.Step()) rows.push_back({groups.Uint32(0), groups.Text(1)});
    return AnswerPage<LOCALGROUP_USERS_INFO_0>(
        rows, NameFill<LOCALGROUP_USERS_INFO_0, &LOCALGROUP_USERS_INFO_0::lgrui0_name>{}, request);
}

}  // namespace netapi::embedded
