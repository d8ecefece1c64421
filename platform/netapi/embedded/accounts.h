#pragma once

// The one namespace of users, global groups and local groups, and the SIDs of its accounts.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/netapi/embedded/sam.h"
#include "platform/netapi/netapi.h"

namespace netapi::embedded {

enum class AccountKind : uint32_t {
    User = SidTypeUser,
    Group = SidTypeGroup,  // global group
    Alias = SidTypeAlias,  // local group
};

struct Account {
    uint32_t rid = 0;
    AccountKind kind = AccountKind::User;
    bool builtinDomain = false;  // a BUILTIN local group (S-1-5-32-rid)
    std::string name;
    std::string comment;

    bool IsBuiltIn() const;  // made with the database; cannot be deleted
};

std::optional<Account> FindAccount(Database& db, std::string_view name);
std::optional<Account> FindAccount(Database& db, std::string_view name, AccountKind kind);
std::optional<Account> FindAccountByRid(Database& db, uint32_t rid);

// NERR_Success when `name` is well formed for `kind` and no account of any kind holds it;
// else the status for the bad name, or for the account holding it: NERR_UserExists for a user,
// NERR_GroupExists for a global group, ERROR_ALIAS_EXISTS for a local group, whichever kind
// is being created, as Windows names the holder. `except` is an account whose own name may be
// reused (a rename that changes only the case).
NET_API_STATUS CheckNewName(Database& db, AccountKind kind, std::string_view name,
                            uint32_t except = 0);

// Adds an account of `kind` with the next free RID (checked with CheckNewName) and returns it.
uint32_t CreateAccount(Database& db, AccountKind kind, std::string_view name,
                       std::string_view comment);
void RenameAccount(Database& db, uint32_t rid, std::string_view name);
void SetAccountComment(Database& db, uint32_t rid, std::string_view comment);
void DeleteAccount(Database& db, uint32_t rid);  // its memberships go with it

std::string DomainSid(Database& db);
std::string AccountSid(std::string_view domainSid, const Account& account);
// "DOMAIN\name": the account domain, or BUILTIN for the built-in local groups.
std::string QualifiedName(const Sam& sam, const Account& account);

}  // namespace netapi::embedded
