/*
 * Moves a user's level-3 fields between the database and USER_INFO_3. For reading, LoadUserInfo
 * fetches the stored columns and works out password age, expiry and privilege, and FillUserInfo3
 * then copies that row into an entry. For writing, a new account needs CreateUserRow first,
 * because WriteUserInfo3 changes rows with UPDATE and would match nothing without one.
 * WriteUserInfo3 stops at the first status that is not success, and the password comes last.
 */
#include "platform/netapi/embedded/user_record.h"

#include <ctime>

#include "platform/netapi/embedded/memberships.h"
#include "platform/netapi/embedded/passwords.h"
#include "platform/netapi/embedded/sam_constants.h"

namespace netapi::embedded {
namespace {

// Parameter numbers (USER_*_PARMNUM) that parm_err reports.
constexpr uint32_t kFlagsParameter = 8;
constexpr uint32_t kUnitsPerWeekParameter = 19;
constexpr uint32_t kPrimaryGroupParameter = 51;

constexpr uint32_t UF_TEMP_DUPLICATE_ACCOUNT = 0x0100;
constexpr uint32_t UF_INTERDOMAIN_TRUST_ACCOUNT = 0x0800;
constexpr uint32_t UF_WORKSTATION_TRUST_ACCOUNT = 0x1000;
constexpr uint32_t UF_SERVER_TRUST_ACCOUNT = 0x2000;
// The five bits that tell what type of account a record is. WriteUserInfo3 uses the mask twice: to
// refuse other types, and to clear the bits before it sets UF_NORMAL_ACCOUNT itself.
constexpr uint32_t kAccountTypeBits = UF_TEMP_DUPLICATE_ACCOUNT | UF_NORMAL_ACCOUNT |
                                      UF_INTERDOMAIN_TRUST_ACCOUNT | UF_WORKSTATION_TRUST_ACCOUNT |
                                      UF_SERVER_TRUST_ACCOUNT;
constexpr uint32_t UF_PASSWORD_EXPIRED = 0x800000;  // worked out on reading, never stored

constexpr const char* kNoLogonServer = "\\\\*";  // as Windows reports "any server"

// Whole seconds, the unit of password_last_set, so that an age is a plain subtraction.
uint32_t Now() { return static_cast<uint32_t>(std::time(nullptr)); }

// Administrators is tested first, so a user in both aliases is reported as an administrator.
// Membership through a nested group counts too.
uint32_t PrivilegeOf(Database& db, uint32_t rid) {
    if (IsInAliasDirectlyOrIndirectly(db, kAdministratorsRid, rid)) return USER_PRIV_ADMIN;
    if (IsInAliasDirectlyOrIndirectly(db, kGuestsRid, rid)) return USER_PRIV_GUEST;
    return USER_PRIV_USER;
}

// The never-expires flag wins even over a must-change mark. Otherwise the age has to exceed the
// limit: with maxAge 86400, an age of 86400 is still valid and 86401 has expired. TIMEQ_FOREVER
// switches off the limit but not the mark.
bool PasswordExpired(uint32_t flags, bool mustChange, uint32_t age, uint32_t maxAge) {
    if ((flags & UF_DONT_EXPIRE_PASSWD) != 0) return false;
    return mustChange || (maxAge != TIMEQ_FOREVER && age > maxAge);
}

NET_API_STATUS WritePrimaryGroup(Database& db, uint32_t rid, uint32_t group, UserWrite kind,
                                 uint32_t* parm_err) {
    if (group == 0) return NERR_Success;  // unchanged
    if (kind == UserWrite::Add) {
        // A new user starts in Domain Users, as on Windows.
        return group == DOMAIN_GROUP_RID_USERS ? NERR_Success
                                               : InvalidParameter(kPrimaryGroupParameter, parm_err);
    }
    const std::optional<Account> account = FindAccountByRid(db, group);
    // A RID may belong to another kind of account, such as a user, so finding it is not enough.
    if (!account || account->kind != AccountKind::Group) return NERR_GroupNotFound;
    // Membership must exist beforehand; this call does not add it.
    if (!IsGroupMember(db, group, rid)) return NERR_UserNotInGroup;
    db.Prepare("UPDATE users SET primary_group_rid = ? WHERE rid = ?").Bind(group, rid).Run();
    return NERR_Success;
}

NET_API_STATUS WritePassword(Database& db, uint32_t rid, const SentPassword& password,
                             UserWrite kind) {
    // A Set without a password leaves the hash and the time alone, so the old password goes on
    // ageing. An Add continues even then, and the policy decides whether the user may go without
    // one.
    if (!password.sent() && kind == UserWrite::Set) return NERR_Success;
    const NET_API_STATUS policy = CheckPasswordPolicy(db, password.characters());
    if (policy != NERR_Success) return policy;
    const std::optional<std::string>& hash = password.hash();
    // Hash and time change in one statement, which restarts the age that LoadUserInfo works out.
    // Without a hash, the null pointer stores NULL.
    db.Prepare("UPDATE users SET password_hash = ?, password_last_set = ? WHERE rid = ?")
        .Bind(hash ? hash->c_str() : nullptr, Now(), rid)
        .Run();
    return NERR_Success;
}

}  // namespace

UserInfoRow LoadUserInfo(Database& db, const Account& user) {
    // The join with domain has no condition and relies on that table holding one row. If it were
    // empty, the query would yield nothing and StepToRow would throw, even for an existing user.
    Statement statement = db.Prepare(
        "SELECT u.password_last_set, u.password_must_change, u.flags, u.home_dir, u.script_path, "
        "u.full_name, u.usr_comment, u.parms, u.workstations, u.acct_expires, u.max_storage, "
        "u.logon_hours, u.country_code, u.code_page, u.primary_group_rid, u.profile, "
        "u.home_dir_drive, d.max_passwd_age FROM users u, domain d WHERE u.rid = ?");
    statement.Bind(user.rid);
    statement.StepToRow("the record of user " + user.name);
    UserInfoRow row;
    row.key = user.rid;
    row.name = user.name;
    row.comment = user.comment;
    // Column numbers follow the SELECT list from 0, so a column inserted in the middle shifts all
    // reads after it.
    const uint32_t lastSet = statement.Uint32(0);
    const uint32_t now = Now();
    // Guards the unsigned subtraction against a clock that was set back. With lastSet 1000, now
    // 1600 gives 600, while now 900 gives 0 instead of wrapping to a huge age.
    row.passwordAge = now > lastSet ? now - lastSet : 0;
    row.flags = statement.Uint32(2);
    row.homeDir = statement.Text(3);
    row.scriptPath = statement.Text(4);
    row.fullName = statement.Text(5);
    row.usrComment = statement.Text(6);
    row.parms = statement.Text(7);
    row.workstations = statement.Text(8);
    row.acctExpires = statement.Uint32(9);
    row.maxStorage = statement.Uint32(10);
    // NULL hours read as no restriction: all bits set, one for each hour of the week (21 bytes of
    // 8 bits make 168).
    row.logonHours =
        statement.IsNull(11) ? std::vector<uint8_t>(kLogonHoursBytes, 0xFF) : statement.Blob(11);
    row.countryCode = statement.Uint32(12);
    row.codePage = statement.Uint32(13);
    row.primaryGroup = statement.Uint32(14);
    row.profile = statement.Text(15);
    row.homeDirDrive = statement.Text(16);
    // Needs row.flags and row.passwordAge, so it comes after both are filled.
    row.passwordExpired =
        PasswordExpired(row.flags, statement.Int(1) != 0, row.passwordAge, statement.Uint32(17))
            ? 1
            : 0;
    // Privilege follows alias membership at the time of reading. WriteUserInfo3 accordingly
    // ignores usri3_priv; to change it, change the memberships.
    row.priv = PrivilegeOf(db, user.rid);
    return row;
}

void FillUserInfo3(const UserInfoRow& row, USER_INFO_3& entry, StringArea& area) {
    entry.usri3_name = area.Text(row.name);
    entry.usri3_password = nullptr;  // never handed out
    entry.usri3_password_age = row.passwordAge;
    entry.usri3_priv = row.priv;
    entry.usri3_home_dir = area.Text(row.homeDir);
    entry.usri3_comment = area.Text(row.comment);
    // Expiry shows up both in this flag and in usri3_password_expired, and both come from the same
    // row value so that they agree.
    entry.usri3_flags = row.flags | (row.passwordExpired != 0 ? UF_PASSWORD_EXPIRED : 0);
    entry.usri3_script_path = area.Text(row.scriptPath);
    entry.usri3_auth_flags = 0;
    entry.usri3_full_name = area.Text(row.fullName);
    entry.usri3_usr_comment = area.Text(row.usrComment);
    entry.usri3_parms = area.Text(row.parms);
    entry.usri3_workstations = area.Text(row.workstations);
    // No one logs on through this database, so the logon figures stay 0.
    entry.usri3_last_logon = 0;
    entry.usri3_last_logoff = 0;
    entry.usri3_acct_expires = row.acctExpires;
    entry.usri3_max_storage = row.maxStorage;
    // The same constant that WriteUserInfo3 demands beside logon hours, so that an entry read here
    // passes that check when written back.
    entry.usri3_units_per_week = kHoursPerWeek;
    entry.usri3_logon_hours = area.Bytes(row.logonHours);
    entry.usri3_bad_pw_count = 0;
    entry.usri3_num_logons = 0;
    entry.usri3_logon_server = area.Text(kNoLogonServer);
    entry.usri3_country_code = row.countryCode;
    entry.usri3_code_page = row.codePage;
    entry.usri3_user_id = row.key;
    entry.usri3_primary_group_id = row.primaryGroup;
    entry.usri3_profile = area.Text(row.profile);
    entry.usri3_home_dir_drive = area.Text(row.homeDirDrive);
    entry.usri3_password_expired = row.passwordExpired;
}

// Columns not listed take the table's defaults. Setting password_last_set here makes the age count
// from the creation of the account.
void CreateUserRow(Database& db, uint32_t rid) {
    db.Prepare(
          "INSERT INTO users (rid, flags, primary_group_rid, password_last_set) VALUES (?, ?, ?, "
          "?)")
        .Bind(rid, UF_SCRIPT | UF_NORMAL_ACCOUNT, DOMAIN_GROUP_RID_USERS, Now())
        .Run();
    AddGroupMember(db, DOMAIN_GROUP_RID_USERS, rid);
}

NET_API_STATUS WriteUserInfo3(Database& db, uint32_t rid, const USER_INFO_3& info,
                              const SentPassword& password, UserWrite kind, uint32_t* parm_err) {
    // No type bit at all is accepted as a normal account. A mix such as normal plus server trust,
    // 0x2200, is refused, because the normal bit must stand alone.
    const uint32_t accountType = info.usri3_flags & kAccountTypeBits;
    if (accountType != 0 && accountType != UF_NORMAL_ACCOUNT) {
        return InvalidParameter(kFlagsParameter, parm_err);  // only normal user accounts live here
    }
    // The unit count matters only when hours are given; with null hours any value passes.
    if (info.usri3_logon_hours != nullptr && info.usri3_units_per_week != kHoursPerWeek) {
        return InvalidParameter(kUnitsPerWeekParameter, parm_err);
    }
    const NET_API_STATUS group =
        WritePrimaryGroup(db, rid, info.usri3_primary_group_id, kind, parm_err);
    if (group != NERR_Success) return group;
    // The comment lives in accounts, apart from the other fields. coalesce takes its first
    // argument that is not NULL, so a null pointer keeps the old comment while an empty string
    // replaces it.
    db.Prepare("UPDATE accounts SET comment = coalesce(?, comment) WHERE rid = ?")
        .Bind(info.usri3_comment, rid)
        .Run();
    // Sent flags of 0 become UF_SCRIPT | UF_NORMAL_ACCOUNT, 0x201. The expired bit is dropped
    // because FillUserInfo3 adds it on reading, and a record written back would otherwise store
    // it.
    const uint32_t flags = (info.usri3_flags & ~(kAccountTypeBits | UF_PASSWORD_EXPIRED)) |
                           UF_SCRIPT | UF_NORMAL_ACCOUNT;
    // The array carries no length of its own: when it is not null, kLogonHoursBytes bytes are read
    // from it, which the caller must provide.
    const auto* hours = info.usri3_logon_hours;
    // Numbers have no null to mean unchanged, so flags, expiry, storage, country code and code
    // page are overwritten at each call. A caller who wants to change one field has to send the
    // current values of these. The bound values must stay in the order of the placeholders, with
    // rid last.
    db.Prepare(
          "UPDATE users SET flags = ?, home_dir = coalesce(?, home_dir), "
          "script_path = coalesce(?, script_path), full_name = coalesce(?, full_name), "
          "usr_comment = coalesce(?, usr_comment), parms = coalesce(?, parms), "
          "workstations = coalesce(?, workstations), acct_expires = ?, max_storage = ?, "
          "logon_hours = coalesce(?, logon_hours), country_code = ?, code_page = ?, "
          "profile = coalesce(?, profile), home_dir_drive = coalesce(?, home_dir_drive), "
          "password_must_change = ? WHERE rid = ?")
        .Bind(flags, info.usri3_home_dir, info.usri3_script_path, info.usri3_full_name,
              info.usri3_usr_comment, info.usri3_parms, info.usri3_workstations,
              info.usri3_acct_expires, info.usri3_max_storage,
              hours == nullptr ? std::span<const uint8_t>()
                               : std::span<const uint8_t>(hours, kLogonHoursBytes),
              info.usri3_country_code, info.usri3_code_page, info.usri3_profile,
              info.usri3_home_dir_drive, info.usri3_password_expired != 0 ? 1 : 0, rid)
        .Run();
    // A refused password is noticed only after the updates above have run, so a caller must not
    // commit on a failing status if those are to be undone.
    return WritePassword(db, rid, password, kind);
}

}  // namespace netapi::embedded
