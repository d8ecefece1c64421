/*
 * Changes and lists the members of a local group. Adding and deleting share one path:
 * ChangeMembers finds the group, then for each entry of the caller's array FindNamedPrincipal
 * resolves the SID or name and ChangeMember tests and alters one alias_members row. That row holds
 * either an account's RID or a well-known principal's SID. Listing goes the other way: ListMembers
 * joins the rows to names and SIDs, and one fill function per level copies them into the caller's
 * structures. ChangeMembers undoes nothing itself when an entry fails, so it depends on a
 * transaction around the call.
 */
#include "platform/netapi/embedded/local_group_members.h"

#include "platform/netapi/embedded/group_accounts.h"
#include "platform/netapi/embedded/principals.h"

namespace netapi::embedded {
namespace {

enum class Change { Add, Delete };

// Holds what the four levels need between them, so one listing serves them all. The key is the
// alias_members id, which AnswerPage writes to the resume handle.
struct MemberRow {
    uint32_t key;
    std::string sid;
    SID_NAME_USE use;
    std::string name;
    std::string qualifiedName;  // "DOMAIN\name", or the name alone for a principal of no domain
};

// The principal the level-0 or level-3 entry `index` of `buf` names.
PrincipalLookup FindNamedPrincipal(Sam& sam, uint32_t level, const uint8_t* buf, uint32_t index) {
    // The cast comes before the index, so `index` steps by the size of the level's own structure.
    // Levels other than 0 are read as level 3, which holds because ChangeMembers lets only those
    // two through.
    const char* text =
        level == 0
            ? reinterpret_cast<const LOCALGROUP_MEMBERS_INFO_0*>(buf)[index].lgrmi0_sid
            : reinterpret_cast<const LOCALGROUP_MEMBERS_INFO_3*>(buf)[index].lgrmi3_domainandname;
    if (text == nullptr) return {ERROR_INVALID_PARAMETER, {}};
    return level == 0 ? FindPrincipalBySid(sam, text) : FindPrincipalByName(sam, text);
}

NET_API_STATUS ChangeMember(Database& db, uint32_t alias, const Principal& member, Change change) {
    // Local groups hold users, global groups and well-known principals, not local groups.
    if (member.account && member.account->kind == AccountKind::Alias) return ERROR_INVALID_MEMBER;
    // Exactly one of the two is bound, the other is NULL; IS compares NULL with NULL as equal.
    const std::optional<uint32_t> rid =
        member.account ? std::optional<uint32_t>(member.account->rid) : std::nullopt;
    // Borrowed from `member`, which must outlive the statements it is bound to.
    const char* sid = member.account ? nullptr : member.wellKnownSid.c_str();
    // Account 1001 in group 544 is looked for as (544, 1001, NULL), and a well-known principal as
    // (544, NULL, its SID). With = in place of IS the NULL column would match nothing, and each
    // member would seem absent.
    const bool isMember = db.Prepare(
                                "SELECT 1 FROM alias_members WHERE alias_rid = ? "
                                "AND member_rid IS ? AND member_sid IS ?")
                              .Bind(alias, rid, sid)
                              .Step();
    if (change == Change::Add) {
        // A member named twice in one call also ends here: the second entry finds the row the
        // first one inserted.
        if (isMember) return ERROR_MEMBER_IN_ALIAS;
        db.Prepare("INSERT INTO alias_members (alias_rid, member_rid, member_sid) VALUES (?, ?, ?)")
            .Bind(alias, rid, sid)
            .Run();
    } else {
        if (!isMember) return ERROR_MEMBER_NOT_IN_ALIAS;
        db.Prepare(
              "DELETE FROM alias_members WHERE alias_rid = ? AND member_rid IS ? "
              "AND member_sid IS ?")
            .Bind(alias, rid, sid)
            .Run();
    }
    return NERR_Success;
}

NET_API_STATUS ChangeMembers(Sam& sam, const char* groupname, uint32_t level, const uint8_t* buf,
                             uint32_t totalentries, Change change) {
    if (level != 0 && level != 3) return ERROR_INVALID_LEVEL;
    // A null buffer is accepted with zero entries; the loop then does not run, and the call
    // succeeds if the group exists.
    if (groupname == nullptr || (buf == nullptr && totalentries != 0)) {
        return ERROR_INVALID_PARAMETER;
    }
    const std::optional<Account> alias = FindGroupAccount(sam.db, AccountKind::Alias, groupname);
    if (!alias) return NERR_GroupNotFound;
    for (uint32_t i = 0; i < totalentries; ++i) {
        const PrincipalLookup member = FindNamedPrincipal(sam, level, buf, i);
        if (member.status != NERR_Success) return member.status;
        const NET_API_STATUS changed = ChangeMember(sam.db, alias->rid, member.principal, change);
        if (changed != NERR_Success) return changed;
    }
    return NERR_Success;
}

std::vector<MemberRow> ListMembers(Sam& sam, uint32_t alias, uint32_t after) {
    // Both joins are LEFT because a row matches at most one of the two tables; an inner join on
    // either would drop the members of the other sort.
    Statement members = sam.db.Prepare(
        "SELECT m.id, a.rid, a.kind, a.builtin_domain, a.name, w.sid, w.domain, w.name "
        "FROM alias_members m LEFT JOIN accounts a ON a.rid = m.member_rid "
        "LEFT JOIN well_known_principals w ON w.sid = m.member_sid "
        "WHERE m.alias_rid = ? AND m.id > ? ORDER BY m.id");
    members.Bind(alias, after);
    const std::string domainSid = DomainSid(sam.db);
    std::vector<MemberRow> rows;
    while (members.Step()) {
        // Column 1 is a.rid, NULL when the row names no account and its details come from
        // well_known_principals instead.
        if (!members.IsNull(1)) {
            const Account account{members.Uint32(1),
                                  static_cast<AccountKind>(members.Uint32(2)),
                                  members.Int(3) != 0,
                                  members.Text(4),
                                  {}};
            // The kind is passed on as a number, so AccountKind must keep the values of
            // SID_NAME_USE.
            rows.push_back({members.Uint32(0), AccountSid(domainSid, account),
                            static_cast<SID_NAME_USE>(account.kind), account.name,
                            QualifiedName(sam, account)});
        } else {
            const std::string domain = members.Text(6);
            const std::string name = members.Text(7);
            // A domain of "NT AUTHORITY" and the name "INTERACTIVE" give "NT
            // AUTHORITY\INTERACTIVE"; with no domain, "Everyone" stays as it is, without a leading
            // backslash.
            rows.push_back({members.Uint32(0), members.Text(5), SidTypeWellKnownGroup, name,
                            domain.empty() ? name : domain + "\\" + name});
        }
    }
    return rows;
}

// AnswerPage hands the fill functions both to the size measurement and to the packing, so each
// must ask for the same strings every time it sees the same row.
void FillMember0(const MemberRow& row, LOCALGROUP_MEMBERS_INFO_0& entry, StringArea& area) {
    entry.lgrmi0_sid = area.Text(row.sid);
}

void FillMember1(const MemberRow& row, LOCALGROUP_MEMBERS_INFO_1& entry, StringArea& area) {
    entry.lgrmi1_sid = area.Text(row.sid);
    entry.lgrmi1_sidusage = row.use;
    entry.lgrmi1_name = area.Text(row.name);
}

void FillMember2(const MemberRow& row, LOCALGROUP_MEMBERS_INFO_2& entry, StringArea& area) {
    entry.lgrmi2_sid = area.Text(row.sid);
    entry.lgrmi2_sidusage = row.use;
    entry.lgrmi2_domainandname = area.Text(row.qualifiedName);
}

void FillMember3(const MemberRow& row, LOCALGROUP_MEMBERS_INFO_3& entry, StringArea& area) {
    entry.lgrmi3_domainandname = area.Text(row.qualifiedName);
}

}  // namespace

NET_API_STATUS AddLocalGroupMembers(Sam& sam, const char* groupname, uint32_t level,
                                    const uint8_t* buf, uint32_t totalentries) {
    return ChangeMembers(sam, groupname, level, buf, totalentries, Change::Add);
}

NET_API_STATUS DeleteLocalGroupMembers(Sam& sam, const char* groupname, uint32_t level,
                                       const uint8_t* buf, uint32_t totalentries) {
    return ChangeMembers(sam, groupname, level, buf, totalentries, Change::Delete);
}

NET_API_STATUS GetLocalGroupMembers(Sam& sam, const char* groupname, uint32_t level,
                                    const PageRequest& request) {
    if (level > 3) return ERROR_INVALID_LEVEL;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    const std::optional<Account> alias = FindGroupAccount(sam.db, AccountKind::Alias, groupname);
    if (!alias) return NERR_GroupNotFound;
    const std::vector<MemberRow> rows = ListMembers(sam, alias->rid, request.resumeKey());
    // The entry structure is a template argument, so the run-time level needs a branch for each;
    // the default is level 3, as higher levels were refused above.
    switch (level) {
        case 0:
            return AnswerPage<LOCALGROUP_MEMBERS_INFO_0>(rows, FillMember0, request);
        case 1:
            return AnswerPage<LOCALGROUP_MEMBERS_INFO_1>(rows, FillMember1, request);
        case 2:
            return AnswerPage<LOCALGROUP_MEMBERS_INFO_2>(rows, FillMember2, request);
        default:
            return AnswerPage<LOCALGROUP_MEMBERS_INFO_3>(rows, FillMember3, request);
    }
}

}  // namespace netapi::embedded
