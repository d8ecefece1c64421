/*
 * Answers the calls on global groups and their members from the account database. Creating,
 * deleting, changing and listing groups goes to helpers shared with local groups, with
 * AccountKind::Group selecting the kind; membership changes and membership lists run their own SQL
 * here. Both membership changes start with FindGroupAndUser, which turns the two names into RIDs
 * or a status. The paged calls run PageRequest::Start before any lookup, so a name that is not
 * found still leaves the caller's output slots cleared.
 */
#include "platform/netapi/embedded/group_calls.h"

#include "platform/netapi/embedded/group_accounts.h"
#include "platform/netapi/embedded/memberships.h"
#include "platform/netapi/embedded/user_calls.h"

namespace netapi::embedded {
namespace {

// The member pointers tell the shared template where each level keeps its strings; only level 1
// has a comment. The level chooses the structure at run time, so callers limit it to 0 or 1 first.
constexpr auto ReadFields =
    ReadGroupFields<GROUP_INFO_0, GROUP_INFO_1, &GROUP_INFO_0::grpi0_name,
                    &GROUP_INFO_1::grpi1_name, &GROUP_INFO_1::grpi1_comment>;
using Entries = GroupEntries<GROUP_INFO_0, GROUP_INFO_1, &GROUP_INFO_0::grpi0_name,
                             &GROUP_INFO_1::grpi1_name, &GROUP_INFO_1::grpi1_comment>;
using UserNameFill = NameFill<GROUP_USERS_INFO_0, &GROUP_USERS_INFO_0::grui0_name>;

// The RIDs count only when status is NERR_Success: the failure returns set the status alone and
// leave both at 0.
struct GroupAndUser {
    NET_API_STATUS status;
    uint32_t group = 0;
    uint32_t user = 0;
};

// The global group and the user a membership call names, or the status that says which is
// missing; a member that is not a user has the wrong type for a global group.
GroupAndUser FindGroupAndUser(Database& db, const char* groupname, const char* username) {
    if (groupname == nullptr || username == nullptr) return {ERROR_INVALID_PARAMETER};
    // The group is looked up first, so when both names are unknown the answer is
    // NERR_GroupNotFound.
    const std::optional<Account> group = FindGroupAccount(db, AccountKind::Group, groupname);
    if (!group) return {NERR_GroupNotFound};
    const std::optional<Account> member = FindAccount(db, username);
    if (!member) return {NERR_UserNotFound};
    if (member->kind != AccountKind::User) return {ERROR_INVALID_MEMBER};
    return {NERR_Success, group->rid, member->rid};
}

}  // namespace

NET_API_STATUS AddGroup(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t* parm_err) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    return AddGroupAccount(sam, AccountKind::Group, ReadFields(level, buf), parm_err);
}

NET_API_STATUS DeleteGroup(Sam& sam, const char* groupname) {
    return DeleteGroupAccount(sam, AccountKind::Group, groupname);
}

// On success the packed buffer is released into *bufptr and belongs to the caller; on failure
// *bufptr is left as it was.
NET_API_STATUS GetGroupInfo(Sam& sam, const char* groupname, uint32_t level, uint8_t** bufptr) {
    if (bufptr == nullptr || groupname == nullptr) return ERROR_INVALID_PARAMETER;
    if (level > 1) return ERROR_INVALID_LEVEL;
    const std::optional<Account> group = FindGroupAccount(sam.db, AccountKind::Group, groupname);
    if (!group) return NERR_GroupNotFound;
    *bufptr = Entries::Pack(level, *group).release();
    return NERR_Success;
}

NET_API_STATUS SetGroupInfo(Sam& sam, const char* groupname, uint32_t level, const uint8_t* buf,
                            uint32_t* parm_err) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    return SetGroupAccountInfo(sam, AccountKind::Group, groupname, level, ReadFields(level, buf),
                               parm_err);
}

NET_API_STATUS AddGroupUser(Sam& sam, const char* groupname, const char* username) {
    const GroupAndUser found = FindGroupAndUser(sam.db, groupname, username);
    if (found.status != NERR_Success) return found.status;
    // Tested before the insert, since AddGroupMember itself does not look for an existing row.
    if (IsGroupMember(sam.db, found.group, found.user)) return NERR_UserInGroup;
    AddGroupMember(sam.db, found.group, found.user);
    return NERR_Success;
}

NET_API_STATUS DeleteGroupUser(Sam& sam, const char* groupname, const char* username) {
    const GroupAndUser found = FindGroupAndUser(sam.db, groupname, username);
    if (found.status != NERR_Success) return found.status;
    if (!IsGroupMember(sam.db, found.group, found.user)) return NERR_UserNotInGroup;
    // The primary group is recorded in users, apart from group_members, so deleting the row alone
    // would leave a user whose primary group does not list it. A user with primary_group_rid 513
    // cannot leave 513, but can leave 1002.
    if (sam.db.Prepare("SELECT 1 FROM users WHERE rid = ? AND primary_group_rid = ?")
            .Bind(found.user, found.group)
            .Step()) {
        return ERROR_MEMBERS_PRIMARY_GROUP;
    }
    sam.db.Prepare("DELETE FROM group_members WHERE group_rid = ? AND user_rid = ?")
        .Bind(found.group, found.user)
        .Run();
    return NERR_Success;
}

NET_API_STATUS EnumerateGroups(Sam& sam, uint32_t level, const PageRequest& request) {
    if (level > 1) return ERROR_INVALID_LEVEL;
    // Start does not touch resume_handle, so resumeKey() below still reads the key the caller
    // sent.
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    return Entries::AnswerPage(
        level, ListGroupAccounts(sam.db, AccountKind::Group, request.resumeKey()), request);
}

NET_API_STATUS GetGroupUsers(Sam& sam, const char* groupname, uint32_t level,
                             const PageRequest& request) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    const std::optional<Account> group = FindGroupAccount(sam.db, AccountKind::Group, groupname);
    if (!group) return NERR_GroupNotFound;
    // The key is the membership row's id, and "m.id > ?" works even if that row has since been
    // deleted. With ids 4, 7 and 9 and room for two entries, the first page sets the handle to 7
    // and gives ERROR_MORE_DATA; the next selects only 9, reports a total of 1 and sets the handle
    // back to 0.
    Statement members = sam.db.Prepare(
        "SELECT m.id, a.name FROM group_members m JOIN accounts a ON a.rid = m.user_rid "
        "WHERE m.group_rid = ? AND m.id > ? ORDER BY m.id");
    members.Bind(group->rid, request.resumeKey());
    std::vector<NameRow> rows;
    while (members.Step()) rows.push_back({members.Uint32(0), members.Text(1)});
    return AnswerPage<GROUP_USERS_INFO_0>(rows, UserNameFill{}, request);
}

NET_API_STATUS GetUserGroups(Sam& sam, const char* username, uint32_t level,
                             const PageRequest& request) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    const std::optional<Account> user = FindUser(sam.db, username);
    if (!user) return NERR_UserNotFound;
    // The resume key is not bound, so each call lists from the first group again. The primary
    // group appears only through its group_members row, which DeleteGroupUser refuses to remove.
    Statement groups = sam.db.Prepare(
        "SELECT a.rid, a.name FROM group_members m JOIN accounts a ON a.rid = m.group_rid "
        "WHERE m.user_rid = ? ORDER BY a.rid");
    groups.Bind(user->rid);
    std::vector<NameRow> rows;
    while (groups.Step()) rows.push_back({groups.Uint32(0), groups.Text(1)});
    // The entry type is the one used for a group's users, so grui0_name holds a group name here. A
    // user in no group gets NERR_Success with both counts 0.
    return AnswerPage<GROUP_USERS_INFO_0>(rows, UserNameFill{}, request);
}

}  // namespace netapi::embedded
