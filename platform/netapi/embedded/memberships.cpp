/*
 * Holds the membership queries over group_members and alias_members. The two local-group questions
 * wrap the same subquery, kAliasUsers, and its numbered parameter ?1 must be bound to the local
 * group's RID.
 */
#include "platform/netapi/embedded/memberships.h"

#include "platform/netapi/embedded/sam_constants.h"

namespace netapi::embedded {
namespace {

// Users of a local group (parameter 1), directly or through one of its global groups.
constexpr const char* kAliasUsers = R"sql(
    SELECT member_rid FROM alias_members WHERE alias_rid = ?1 AND member_rid IS NOT NULL
    UNION
    SELECT g.user_rid FROM group_members g
        JOIN alias_members a ON a.member_rid = g.group_rid WHERE a.alias_rid = ?1
)sql";

}  // namespace

bool IsGroupMember(Database& db, uint32_t groupRid, uint32_t userRid) {
    return db.Prepare("SELECT 1 FROM group_members WHERE group_rid = ? AND user_rid = ?")
        .Bind(groupRid, userRid)
        .Step();
}

// Does not check for an existing row; AddGroupUser asks IsGroupMember first.
void AddGroupMember(Database& db, uint32_t groupRid, uint32_t userRid) {
    db.Prepare("INSERT INTO group_members (group_rid, user_rid) VALUES (?, ?)")
        .Bind(groupRid, userRid)
        .Run();
}

bool IsInAliasDirectlyOrIndirectly(Database& db, uint32_t aliasRid, uint32_t userRid) {
    return db.Prepare(std::string("SELECT 1 FROM (") + kAliasUsers + ") WHERE member_rid = ?2")
        .Bind(aliasRid, userRid)
        .Step();
}

int64_t EnabledAdministratorCount(Database& db) {
    // ?2 stands before ?1 in the text, but the numbers keep the bind order: group, then flag. IN
    // counts a user once however many ways it belongs, and global group RIDs from the subquery
    // match no user.
    Statement count = db.Prepare(std::string("SELECT count(*) FROM users WHERE (flags & ?2) = 0 "
                                             "AND rid IN (") +
                                 kAliasUsers + ")");
    count.Bind(kAdministratorsRid, UF_ACCOUNTDISABLE);
    count.Step();
    return count.Int(0);
}

}  // namespace netapi::embedded
