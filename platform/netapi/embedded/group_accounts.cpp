/*
 * Carries out the changes and listings that global and local groups share, with AccountKind
 * telling the two apart. Each changing function checks its arguments and the group first and
 * writes last, so a refused call has changed nothing. None of them commits; that is left to the
 * transaction of the caller.
 */
#include "platform/netapi/embedded/group_accounts.h"

namespace netapi::embedded {
namespace {

constexpr uint32_t kNameParameter = 1;  // GROUP_NAME_PARMNUM, LOCALGROUP_NAME_PARMNUM

// One matching row is enough, so a single Step answers the question.
bool IsSomeonesPrimaryGroup(Database& db, uint32_t rid) {
    return db.Prepare("SELECT 1 FROM users WHERE primary_group_rid = ?").Bind(rid).Step();
}

}  // namespace

std::optional<Account> FindGroupAccount(Database& db, AccountKind kind, const char* name) {
    if (name == nullptr) return std::nullopt;
    return FindAccount(db, name, kind);
}

NET_API_STATUS AddGroupAccount(Sam& sam, AccountKind kind, const GroupFields& fields,
                               uint32_t* parm_err) {
    if (fields.name == nullptr) return InvalidParameter(kNameParameter, parm_err);
    const NET_API_STATUS name = CheckNewName(sam.db, kind, fields.name);
    if (name != NERR_Success) return name;
    // A missing comment is stored as an empty string.
    CreateAccount(sam.db, kind, fields.name, fields.comment == nullptr ? "" : fields.comment);
    return NERR_Success;
}

NET_API_STATUS DeleteGroupAccount(Sam& sam, AccountKind kind, const char* name) {
    if (name == nullptr) return ERROR_INVALID_PARAMETER;
    const std::optional<Account> group = FindGroupAccount(sam.db, kind, name);
    if (!group) return NERR_GroupNotFound;
    if (group->IsBuiltIn()) return ERROR_SPECIAL_ACCOUNT;
    // Users refer to their primary group by RID, so deleting it would leave them pointing at a
    // group that is gone.
    if (IsSomeonesPrimaryGroup(sam.db, group->rid)) return ERROR_MEMBERS_PRIMARY_GROUP;
    DeleteAccount(sam.db, group->rid);
    return NERR_Success;
}

NET_API_STATUS SetGroupAccountInfo(Sam& sam, AccountKind kind, const char* name, uint32_t level,
                                   const GroupFields& fields, uint32_t* parm_err) {
    if (name == nullptr) return ERROR_INVALID_PARAMETER;
    const std::optional<Account> group = FindGroupAccount(sam.db, kind, name);
    if (!group) return NERR_GroupNotFound;
    // Every level other than 0 takes the comment branch, so the caller must have refused
    // unsupported levels beforehand.
    if (level == 0) {
        if (fields.name == nullptr) return InvalidParameter(kNameParameter, parm_err);
        const NET_API_STATUS newName = CheckNewName(sam.db, kind, fields.name, group->rid);
        if (newName != NERR_Success) return newName;
        RenameAccount(sam.db, group->rid, fields.name);
    } else if (fields.comment != nullptr) {
        SetAccountComment(sam.db, group->rid, fields.comment);
    }
    return NERR_Success;
}

std::vector<NameCommentRow> ListGroupAccounts(Database& db, AccountKind kind, uint32_t after) {
    // The comparison is strict, so passing the last RID of one page starts the next without
    // repeating it: after 1005, the list begins at 1006 or the next RID in use.
    Statement groups = db.Prepare(
        "SELECT rid, name, comment FROM accounts WHERE kind = ? AND rid > ? ORDER BY rid");
    groups.Bind(static_cast<uint32_t>(kind), after);
    std::vector<NameCommentRow> rows;
    while (groups.Step()) rows.push_back({groups.Uint32(0), groups.Text(1), groups.Text(2)});
    return rows;
}

}  // namespace netapi::embedded
