/*
 * Builds the account database in an empty file, or makes sure that an existing file has the
 * expected layout. PrepareSchema does either inside one write transaction: it reads the two marks
 * in the file and the number of schema objects, then calls CreateDomain, refuses the file, or
 * accepts it unchanged. CreateDomain runs the table script and fills the tables from the constant
 * arrays, parents before the rows that refer to them. The marks are written in the same
 * transaction as the rows, so a file never carries them without its tables and accounts.
 */
#include "platform/netapi/embedded/schema.h"

#include <array>
#include <cstdint>
#include <ctime>
#include <span>
#include <string>

#include "platform/netapi/embedded/account_names.h"
#include "platform/netapi/embedded/sam_constants.h"
#include "platform/system/random_bytes.h"

namespace netapi::embedded {
namespace {

// Marks the file as ours ("ORVN") and gives the layout's version.
constexpr int64_t kApplicationId = 0x4F52564E;
// PrepareSchema accepts this number and no other, so raising it makes existing files with version
// 1 unreadable unless a conversion comes with it.
constexpr int64_t kSchemaVersion = 1;

// Each alias_members row fills exactly one of member_rid and member_sid; the CHECK enforces it.
// SQLite treats nulls as distinct in a UNIQUE constraint, so Users can hold two principals whose
// member_rid is null, while the same member cannot enter one group twice. Deleting an account
// removes its user row and its memberships by cascade, but primary_group_rid has no cascade, so
// with foreign keys on a group that is still some user's primary group cannot be deleted.
constexpr const char* kTables = R"sql(
CREATE TABLE domain (
    id INTEGER PRIMARY KEY CHECK (id = 1),
    sid TEXT NOT NULL,                    -- S-1-5-21-x-y-z, drawn when the database was made
    next_rid INTEGER NOT NULL,            -- RIDs are never reused
    min_passwd_len INTEGER NOT NULL,
    max_passwd_age INTEGER NOT NULL,
    min_passwd_age INTEGER NOT NULL,
    force_logoff INTEGER NOT NULL,
    password_hist_len INTEGER NOT NULL
);
-- Users, global groups and local groups share one namespace, as in a SAM.
CREATE TABLE accounts (
    rid INTEGER PRIMARY KEY,
    kind INTEGER NOT NULL CHECK (kind IN (1, 2, 4)),  -- SidTypeUser, SidTypeGroup, SidTypeAlias
    builtin_domain INTEGER NOT NULL DEFAULT 0,        -- 1: SID in BUILTIN, S-1-5-32-rid
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE,                    -- the name folded to upper case
    comment TEXT NOT NULL DEFAULT ''
);
CREATE TABLE users (
    rid INTEGER PRIMARY KEY REFERENCES accounts (rid) ON DELETE CASCADE,
    password_hash TEXT,                   -- yescrypt; null: the empty password
    password_last_set INTEGER NOT NULL DEFAULT 0,
    password_must_change INTEGER NOT NULL DEFAULT 0,
    flags INTEGER NOT NULL,
    home_dir TEXT NOT NULL DEFAULT '',
    script_path TEXT NOT NULL DEFAULT '',
    full_name TEXT NOT NULL DEFAULT '',
    usr_comment TEXT NOT NULL DEFAULT '',
    parms TEXT NOT NULL DEFAULT '',
    workstations TEXT NOT NULL DEFAULT '',
    acct_expires INTEGER NOT NULL DEFAULT 4294967295,
    max_storage INTEGER NOT NULL DEFAULT 4294967295,
    logon_hours BLOB,                     -- 21 bytes; null: no restriction
    country_code INTEGER NOT NULL DEFAULT 0,
    code_page INTEGER NOT NULL DEFAULT 0,
    primary_group_rid INTEGER NOT NULL REFERENCES accounts (rid),
    profile TEXT NOT NULL DEFAULT '',
    home_dir_drive TEXT NOT NULL DEFAULT ''
);
-- Members of global groups (users only). The id orders the members and resumes enumerations.
CREATE TABLE group_members (
    id INTEGER PRIMARY KEY,
    group_rid INTEGER NOT NULL REFERENCES accounts (rid) ON DELETE CASCADE,
    user_rid INTEGER NOT NULL REFERENCES accounts (rid) ON DELETE CASCADE,
    UNIQUE (group_rid, user_rid)
);
CREATE INDEX group_members_by_user ON group_members (user_rid);
-- Principals outside the namespace that local groups can hold, such as NT AUTHORITY\INTERACTIVE.
CREATE TABLE well_known_principals (
    sid TEXT PRIMARY KEY,
    domain TEXT NOT NULL,
    name TEXT NOT NULL,
    name_key TEXT NOT NULL UNIQUE
);
-- Members of local groups: users and global groups, or well-known principals.
CREATE TABLE alias_members (
    id INTEGER PRIMARY KEY,
    alias_rid INTEGER NOT NULL REFERENCES accounts (rid) ON DELETE CASCADE,
    member_rid INTEGER REFERENCES accounts (rid) ON DELETE CASCADE,
    member_sid TEXT REFERENCES well_known_principals (sid),
    CHECK ((member_rid IS NULL) <> (member_sid IS NULL)),
    UNIQUE (alias_rid, member_rid),
    UNIQUE (alias_rid, member_sid)
);
CREATE INDEX alias_members_by_member ON alias_members (member_rid);
CREATE TABLE shares (
    name_key TEXT PRIMARY KEY,
    name TEXT NOT NULL,
    type INTEGER NOT NULL,
    remark TEXT NOT NULL,
    permissions INTEGER NOT NULL,
    max_uses INTEGER NOT NULL,
    path TEXT NOT NULL
);
)sql";

// S-1-5-21 followed by three random numbers, as Windows draws a new computer's domain SID.
std::string NewDomainSid() {
    // The span lets the random bytes land directly in the array: 12 bytes, read as three numbers
    // from 0 to 4294967295 and written in decimal.
    std::array<uint32_t, 3> parts{};
    platform::system::FillWithRandomBytes(std::as_writable_bytes(std::span(parts)));
    return "S-1-5-21-" + std::to_string(parts[0]) + "-" + std::to_string(parts[1]) + "-" +
           std::to_string(parts[2]);
}

// One row for the accounts table. Its RID and its folded name must both be unique in the array, as
// RIDs and names are shared by users, global groups and local groups.
struct BuiltinAccount {
    uint32_t rid;
    // Must be 1, 2 or 4, the values the table's CHECK lets through.
    uint32_t kind;
    // Tells which domain SID the RID is appended to: true makes Administrators S-1-5-32-544, false
    // makes Administrator S-1-5-21-x-y-z-500.
    bool builtinDomain;
    const char* name;
    const char* comment;
};

// The arrays below refer to these entries by RID, so removing one here makes their inserts fail on
// a foreign key.
constexpr BuiltinAccount kBuiltinAccounts[] = {
    {kAdministratorRid, SidTypeUser, false, "Administrator",
     "Built-in account for administering the computer/domain"},
    {kGuestRid, SidTypeUser, false, "Guest",
     "Built-in account for guest access to the computer/domain"},
    {DOMAIN_GROUP_RID_ADMINS, SidTypeGroup, false, "Domain Admins",
     "Designated administrators of the domain"},
    {DOMAIN_GROUP_RID_USERS, SidTypeGroup, false, "Domain Users", "All domain users"},
    {DOMAIN_GROUP_RID_GUESTS, SidTypeGroup, false, "Domain Guests", "All domain guests"},
    {kAdministratorsRid, SidTypeAlias, true, "Administrators",
     "Administrators have complete and unrestricted access to the computer/domain"},
    {kUsersRid, SidTypeAlias, true, "Users",
     "Users are prevented from making accidental or intentional system-wide changes and can "
     "run most applications"},
    {kGuestsRid, SidTypeAlias, true, "Guests",
     "Guests have the same access as members of the Users group by default, except for the "
     "Guest account which is further restricted"},
};

// The user half of a built-in account; a kBuiltinAccounts entry with the same RID supplies the
// name and comment.
struct BuiltinUser {
    uint32_t rid;
    uint32_t flags;
    // Must be the RID of an account. It does not create a membership: the matching row in
    // kBuiltinGroupMembers has to be listed separately.
    uint32_t primaryGroup;
};

// Neither built-in user has a password: nothing here can ever match one.
constexpr BuiltinUser kBuiltinUsers[] = {
    {kAdministratorRid, UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD,
     DOMAIN_GROUP_RID_USERS},
    {kGuestRid,
     UF_SCRIPT | UF_ACCOUNTDISABLE | UF_PASSWD_NOTREQD | UF_PASSWD_CANT_CHANGE | UF_NORMAL_ACCOUNT |
         UF_DONT_EXPIRE_PASSWD,
     DOMAIN_GROUP_RID_GUESTS},
};

// A pair of RIDs that serves both membership tables; the array it stands in decides whether
// `group` is a global or a local group.
struct Membership {
    uint32_t group;
    uint32_t member;
};

// Repeats each built-in user's primary group, so that member lists read from group_members include
// it; Administrator is in Domain Admins besides.
constexpr Membership kBuiltinGroupMembers[] = {
    {DOMAIN_GROUP_RID_ADMINS, kAdministratorRid},
    {DOMAIN_GROUP_RID_USERS, kAdministratorRid},
    {DOMAIN_GROUP_RID_GUESTS, kGuestRid},
};

// Local groups take users and global groups alike: Administrators gets the user Administrator and
// the group Domain Admins.
constexpr Membership kBuiltinAliasMembers[] = {
    {kAdministratorsRid, kAdministratorRid},
    {kAdministratorsRid, DOMAIN_GROUP_RID_ADMINS},
    {kUsersRid, DOMAIN_GROUP_RID_USERS},
    {kGuestsRid, kGuestRid},
};

// A row of well_known_principals. It has no RID, which is why local groups refer to it by its SID
// text.
struct WellKnownPrincipal {
    const char* sid;
    const char* domain;
    const char* name;
};

// Names must differ even between domains, because name_key is unique without the domain.
constexpr WellKnownPrincipal kWellKnownPrincipals[] = {
    {kEveryoneSid, "", "Everyone"},
    {kInteractiveSid, kNtAuthority, "INTERACTIVE"},
    {kAuthenticatedUsersSid, kNtAuthority, "Authenticated Users"},
};

// Further members of the local group Users, kept apart because they go into member_sid. Each must
// also be in kWellKnownPrincipals, which that column references.
constexpr const char* kWellKnownUsersMembers[] = {kInteractiveSid, kAuthenticatedUsersSid};

// Needs the caller's transaction: a failure halfway then leaves the file empty instead of half
// filled. The loops must keep their order, since foreign keys are checked on each insert: accounts
// come before users and memberships, well-known principals before the memberships that name their
// SIDs.
void CreateDomain(Database& database) {
    database.Execute(kTables);
    // The first account created later gets its RID from next_rid, which starts at 1000, above the
    // RIDs of the built-in accounts.
    database
        .Prepare(
            "INSERT INTO domain (id, sid, next_rid, min_passwd_len, max_passwd_age, "
            "min_passwd_age, force_logoff, password_hist_len) VALUES (1, ?, ?, ?, ?, ?, ?, ?)")
        .Bind(NewDomainSid(), kFirstNewRid, kDefaultMinPasswordLength, kDefaultMaxPasswordAge,
              kDefaultMinPasswordAge, TIMEQ_FOREVER, kDefaultPasswordHistory)
        .Run();
    for (const BuiltinAccount& account : kBuiltinAccounts) {
        database
            .Prepare(
                "INSERT INTO accounts (rid, kind, builtin_domain, name, name_key, comment) "
                "VALUES (?, ?, ?, ?, ?, ?)")
            .Bind(account.rid, account.kind, account.builtinDomain ? 1 : 0, account.name,
                  FoldedName(account.name), account.comment)
            .Run();
    }
    // Columns left out take the table's defaults; acct_expires, for instance, becomes 4294967295.
    for (const BuiltinUser& user : kBuiltinUsers) {
        database
            .Prepare(
                "INSERT INTO users (rid, flags, primary_group_rid, password_last_set) "
                "VALUES (?, ?, ?, ?)")
            .Bind(user.rid, user.flags, user.primaryGroup, static_cast<int64_t>(std::time(nullptr)))
            .Run();
    }
    for (const Membership& membership : kBuiltinGroupMembers) {
        database.Prepare("INSERT INTO group_members (group_rid, user_rid) VALUES (?, ?)")
            .Bind(membership.group, membership.member)
            .Run();
    }
    // member_sid stays null here, and member_rid stays null in the last loop, as the CHECK on
    // alias_members demands.
    for (const Membership& membership : kBuiltinAliasMembers) {
        database.Prepare("INSERT INTO alias_members (alias_rid, member_rid) VALUES (?, ?)")
            .Bind(membership.group, membership.member)
            .Run();
    }
    for (const WellKnownPrincipal& principal : kWellKnownPrincipals) {
        database
            .Prepare(
                "INSERT INTO well_known_principals (sid, domain, name, name_key) "
                "VALUES (?, ?, ?, ?)")
            .Bind(principal.sid, principal.domain, principal.name, FoldedName(principal.name))
            .Run();
    }
    for (const char* sid : kWellKnownUsersMembers) {
        database.Prepare("INSERT INTO alias_members (alias_rid, member_sid) VALUES (?, ?)")
            .Bind(kUsersRid, sid)
            .Run();
    }
    // Pragmas take no parameters; these texts are built from constants only.
    database.Execute(("PRAGMA application_id = " + std::to_string(kApplicationId)).c_str());
    // SQLite keeps both values in the database header, so a rollback undoes them together with the
    // tables.
    database.Execute(("PRAGMA user_version = " + std::to_string(kSchemaVersion)).c_str());
}

int64_t PragmaValue(Database& database, const char* pragma) {
    Statement statement = database.Prepare(pragma);
    return statement.Step() ? statement.Int(0) : 0;
}

}  // namespace

// The write lock is taken before anything is read. When two processes open the same new file, the
// second waits at this line, then finds the marks and tables of the first and creates nothing.
// Reading first and locking later would let both see an empty file. A throw from here on rolls
// back through the Transaction destructor.
void PrepareSchema(Database& database) {
    Transaction transaction(database, Transaction::Kind::Write);
    const int64_t applicationId = PragmaValue(database, "PRAGMA application_id");
    const int64_t version = PragmaValue(database, "PRAGMA user_version");
    // Counts indexes, views and triggers as well as tables.
    const int64_t objects = PragmaValue(database, "SELECT count(*) FROM sqlite_schema");
    // Both tests are needed: a database whose program never set an application id also reads 0,
    // but with, say, 3 tables it is not empty and falls to the next branch, which refuses it.
    if (applicationId == 0 && objects == 0) {
        CreateDomain(database);
    } else if (applicationId != kApplicationId) {
        throw ForeignDatabaseError("the file is a SQLite database of another program");
    } else if (version != kSchemaVersion) {
        // Reached only when the application id matches, so the message can speak of an account
        // database.
        throw ForeignDatabaseError("the file is an account database of another version (" +
                                   std::to_string(version) + ")");
    }
    // For a file that was merely checked, this just ends the transaction and releases the lock.
    transaction.Commit();
}

}  // namespace netapi::embedded
