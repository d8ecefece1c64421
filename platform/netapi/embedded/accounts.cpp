/*
 * Stores and finds users, global groups and local groups in one accounts table, where they share
 * names and RIDs. Lookups go through the folded name key or the RID, and the writers keep that key
 * in step with the name. CreateAccount and RenameAccount check nothing themselves, so a caller
 * runs CheckNewName first. The last functions build an account's SID and its qualified name.
 */
#include "platform/netapi/embedded/accounts.h"

#include "platform/netapi/embedded/account_names.h"
#include "platform/netapi/embedded/sam_constants.h"

namespace netapi::embedded {
namespace {

// FirstAccount reads these columns by position, so both must change together. The trailing space
// lets a WHERE clause follow.
constexpr const char* kAccountColumns =
    "SELECT rid, kind, builtin_domain, name, comment FROM accounts ";

std::optional<Account> FirstAccount(Statement& statement) {
    if (!statement.Step()) return std::nullopt;
    return Account{statement.Uint32(0), static_cast<AccountKind>(statement.Uint32(1)),
                   statement.Int(2) != 0, statement.Text(3), statement.Text(4)};
}

NET_API_STATUS ExistsStatus(AccountKind holder) {
    switch (holder) {
        case AccountKind::User:
            return NERR_UserExists;
        case AccountKind::Group:
            return NERR_GroupExists;
        case AccountKind::Alias:
            return ERROR_ALIAS_EXISTS;
    }
    // Reached only when the stored kind matches none of the enumerators, since the cast in
    // FirstAccount does not check it.
    return NERR_UserExists;
}

}  // namespace

// Goes by RID, not by `builtinDomain`, so an account of the account domain with a low RID counts
// too.
bool Account::IsBuiltIn() const { return rid < kFirstNewRid; }

std::optional<Account> FindAccount(Database& db, std::string_view name) {
    Statement statement = db.Prepare(std::string(kAccountColumns) + "WHERE name_key = ?");
    statement.Bind(FoldedName(name));
    return FirstAccount(statement);
}

std::optional<Account> FindAccount(Database& db, std::string_view name, AccountKind kind) {
    std::optional<Account> account = FindAccount(db, name);
    // No result here does not mean the name is free: an account of another kind may hold it.
    if (account && account->kind != kind) return std::nullopt;
    return account;
}

std::optional<Account> FindAccountByRid(Database& db, uint32_t rid) {
    Statement statement = db.Prepare(std::string(kAccountColumns) + "WHERE rid = ?");
    statement.Bind(rid);
    return FirstAccount(statement);
}

NET_API_STATUS CheckNewName(Database& db, AccountKind kind, std::string_view name,
                            uint32_t except) {
    const NET_API_STATUS form =
        kind == AccountKind::User ? CheckUserName(name) : CheckGroupName(name);
    if (form != NERR_Success) return form;
    const std::optional<Account> holder = FindAccount(db, name);
    // Renaming "Bob" to "BOB" finds Bob himself under the same key; passing his RID as `except`
    // lets that through.
    if (holder && holder->rid != except) return ExistsStatus(holder->kind);
    return NERR_Success;
}

uint32_t CreateAccount(Database& db, AccountKind kind, std::string_view name,
                       std::string_view comment) {
    // Advances the counter and hands out its old value in one statement: with next_rid at 1005,
    // 1006 is stored and 1005 returned.
    Statement next = db.Prepare("UPDATE domain SET next_rid = next_rid + 1 RETURNING next_rid - 1");
    next.StepToRow("the domain record");
    const uint32_t rid = next.Uint32(0);
    next.Run();
    // builtin_domain is not listed, so a new account gets that column's default.
    db.Prepare("INSERT INTO accounts (rid, kind, name, name_key, comment) VALUES (?, ?, ?, ?, ?)")
        .Bind(rid, static_cast<uint32_t>(kind), name, FoldedName(name), comment)
        .Run();
    return rid;
}

void RenameAccount(Database& db, uint32_t rid, std::string_view name) {
    // Both columns change together; with a stale key, lookups would still find the account by its
    // old name.
    db.Prepare("UPDATE accounts SET name = ?, name_key = ? WHERE rid = ?")
        .Bind(name, FoldedName(name), rid)
        .Run();
}

void SetAccountComment(Database& db, uint32_t rid, std::string_view comment) {
    db.Prepare("UPDATE accounts SET comment = ? WHERE rid = ?").Bind(comment, rid).Run();
}

// Deletes whatever account has this RID; refusing built-in ones is up to the caller.
void DeleteAccount(Database& db, uint32_t rid) {
    db.Prepare("DELETE FROM accounts WHERE rid = ?").Bind(rid).Run();
}

std::string DomainSid(Database& db) {
    Statement statement = db.Prepare("SELECT sid FROM domain");
    statement.StepToRow("the domain record");
    return statement.Text(0);
}

std::string AccountSid(std::string_view domainSid, const Account& account) {
    // A built-in local group with RID 544 becomes S-1-5-32-544; other accounts get the domain's
    // SID in front.
    const std::string_view domain = account.builtinDomain ? kBuiltinDomainSid : domainSid;
    return std::string(domain) + "-" + std::to_string(account.rid);
}

std::string QualifiedName(const Sam& sam, const Account& account) {
    return (account.builtinDomain ? std::string(kBuiltinDomainName) : sam.domainName) + "\\" +
           account.name;
}

}  // namespace netapi::embedded
