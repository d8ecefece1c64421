/*
 * Does the user and password-policy work of the provider: checks the level, translates between our
 * structures and libnetapi's, makes the call and copies results into our own blocks. Writes go
 * through SambaInfo3 and reads through FillInfo3 or a small lambda given to Repack. Global names
 * (::USER_INFO_3) are libnetapi's types and functions, the unqualified ones are ours, and mixing
 * them up would misread memory. The read functions store into *bufptr only when there are entries,
 * so the caller must have set it to null before.
 */
#include "platform/netapi/samba/user_calls.h"

#include "platform/netapi/samba/account_expiry.h"
#include "platform/netapi/samba/account_flags.h"
#include "platform/netapi/samba/libnetapi.h"
#include "platform/netapi/samba/repack.h"

namespace netapi::samba {
namespace {

// Reported through parm_err when the name is missing, so that the caller learns which member was
// wrong.
constexpr uint32_t kNameParameter = 1;  // USER_NAME_PARMNUM

// Our level-3 structure in libnetapi's layout, flags as ACB bits. A non-zero password age
// makes libnetapi send the "password expired" state: 1 asks for a change at the next logon,
// 0 clears that demand. Without it both would silently be ignored.
::USER_INFO_3 SambaInfo3(const USER_INFO_3& in) {
    ::USER_INFO_3 out{};
    // The copies are shallow: out points at the caller's texts and logon hours, so in must outlive
    // the libnetapi call. The password is left null on purpose, since AddUser and SetUser send it
    // by a separate call. Members such as the logon counters and the user ID are not copied either
    // and stay zero.
    out.usri3_name = in.usri3_name;
    out.usri3_password_age = 1;
    out.usri3_priv = in.usri3_priv;
    out.usri3_home_dir = in.usri3_home_dir;
    out.usri3_comment = in.usri3_comment;
    // libnetapi takes ACB bits on the way in but returns UF bits, so this conversion has no
    // counterpart in FillInfo3.
    out.usri3_flags = AcbFlagsOf(in.usri3_flags);
    out.usri3_script_path = in.usri3_script_path;
    out.usri3_auth_flags = in.usri3_auth_flags;
    out.usri3_full_name = in.usri3_full_name;
    out.usri3_usr_comment = in.usri3_usr_comment;
    out.usri3_parms = in.usri3_parms;
    out.usri3_workstations = in.usri3_workstations;
    out.usri3_acct_expires = in.usri3_acct_expires;
    out.usri3_max_storage = in.usri3_max_storage;
    out.usri3_units_per_week = in.usri3_units_per_week;
    out.usri3_logon_hours = in.usri3_logon_hours;
    out.usri3_country_code = in.usri3_country_code;
    out.usri3_code_page = in.usri3_code_page;
    out.usri3_primary_group_id = in.usri3_primary_group_id;
    out.usri3_profile = in.usri3_profile;
    out.usri3_home_dir_drive = in.usri3_home_dir_drive;
    // A password that never expires cannot be due for a change either.
    out.usri3_password_expired =
        (in.usri3_flags & UF_DONT_EXPIRE_PASSWD) != 0 ? 0 : in.usri3_password_expired;
    return out;
}

// One bit for each hour of a week: 7 * 24 = 168 bits, which is 21 bytes.
constexpr size_t kLogonHoursBytes = 21;

// Copies one user into our block. Texts go into area because libnetapi's buffer does not outlive
// the call that read it; plain numbers are assigned directly.
void FillInfo3(const ::USER_INFO_3& in, USER_INFO_3& out, StringArea& area) {
    out.usri3_name = area.Text(TextOr(in.usri3_name));
    out.usri3_password = nullptr;  // never handed out
    out.usri3_password_age = in.usri3_password_age;
    out.usri3_priv = in.usri3_priv;
    out.usri3_home_dir = area.Text(TextOr(in.usri3_home_dir));
    out.usri3_comment = area.Text(TextOr(in.usri3_comment));
    out.usri3_flags = in.usri3_flags;  // libnetapi already gives UF bits back
    out.usri3_script_path = area.Text(TextOr(in.usri3_script_path));
    out.usri3_auth_flags = in.usri3_auth_flags;
    out.usri3_full_name = area.Text(TextOr(in.usri3_full_name));
    out.usri3_usr_comment = area.Text(TextOr(in.usri3_usr_comment));
    out.usri3_parms = area.Text(TextOr(in.usri3_parms));
    out.usri3_workstations = area.Text(TextOr(in.usri3_workstations));
    out.usri3_last_logon = in.usri3_last_logon;
    out.usri3_last_logoff = in.usri3_last_logoff;
    // Reading passes the expiry through AccountExpiryOf, while SambaInfo3 sends it unchanged.
    out.usri3_acct_expires = AccountExpiryOf(in.usri3_acct_expires);
    out.usri3_max_storage = in.usri3_max_storage;
    out.usri3_units_per_week = in.usri3_units_per_week;
    // Null stays null, so "no hours given" remains distinct from a table of hours. Otherwise 21
    // bytes are read whatever usri3_units_per_week says.
    out.usri3_logon_hours =
        in.usri3_logon_hours == nullptr
            ? nullptr
            : area.Bytes(std::span<const uint8_t>(in.usri3_logon_hours, kLogonHoursBytes));
    out.usri3_bad_pw_count = in.usri3_bad_pw_count;
    out.usri3_num_logons = in.usri3_num_logons;
    out.usri3_logon_server = area.Text(TextOr(in.usri3_logon_server));
    out.usri3_country_code = in.usri3_country_code;
    out.usri3_code_page = in.usri3_code_page;
    out.usri3_user_id = in.usri3_user_id;
    out.usri3_primary_group_id = in.usri3_primary_group_id;
    out.usri3_profile = area.Text(TextOr(in.usri3_profile));
    out.usri3_home_dir_drive = area.Text(TextOr(in.usri3_home_dir_drive));
    out.usri3_password_expired = in.usri3_password_expired;
}

}  // namespace

// libnetapi adds users at level 1 only: the rest of a level-3 add is a level-3 set just after,
// and a user whose set fails is deleted again, so that no half-made account stays.
NET_API_STATUS AddUser(AccountCreation& creation, const char* server, uint32_t level,
                       const uint8_t* buf, uint32_t* parm_err) {
    // The level is what vouches for the type behind buf, so it has to be checked before the cast
    // below.
    if (level != 3) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& in = *reinterpret_cast<const USER_INFO_3*>(buf);
    // libnetapi refuses a nameless user without saying which member was wrong.
    if (in.usri3_name == nullptr) {
        if (parm_err != nullptr) *parm_err = kNameParameter;
        return ERROR_INVALID_PARAMETER;
    }
    ::USER_INFO_1 add{};
    add.usri1_name = in.usri3_name;
    // The only place where a new account's password is sent; the level-3 set further down carries
    // none.
    add.usri1_password = in.usri3_password;
    add.usri1_priv = in.usri3_priv;
    add.usri1_home_dir = in.usri3_home_dir;
    add.usri1_comment = in.usri3_comment;
    add.usri1_flags = AcbFlagsOf(in.usri3_flags);
    add.usri1_script_path = in.usri3_script_path;
    ParameterError error(parm_err);
    // A null server is given to creation as an empty string, because its key is a text, while the
    // libnetapi call in the lambda still gets the null.
    NET_API_STATUS status = creation.Create(server == nullptr ? "" : server, [&] {
        return StatusOf(::NetUserAdd(server, 1, AsInput(add), error.get()));
    });
    // Nothing has to be undone at this point: the level-1 add failed, and deleting by name could
    // hit an account that existed before.
    if (status != NERR_Success) return status;
    ::USER_INFO_3 rest = SambaInfo3(in);
    status = StatusOf(::NetUserSetInfo(server, in.usri3_name, 3, AsInput(rest), error.get()));
    // The result of the delete is dropped, and the caller gets the status of the failed set, which
    // is the actual reason. Only a user added just above can be deleted here.
    if (status != NERR_Success) ::NetUserDel(server, in.usri3_name);
    return status;
}

NET_API_STATUS DeleteUser(const char* server, const char* name) {
    return StatusOf(::NetUserDel(server, name));
}

// A new password resets "must change at next logon", so it goes first and the level-3 set,
// which says whether that demand stands, after it.
NET_API_STATUS SetUser(const char* server, const char* name, uint32_t level, const uint8_t* buf,
                       uint32_t* parm_err) {
    if (level != 3) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& in = *reinterpret_cast<const USER_INFO_3*>(buf);
    ParameterError error(parm_err);
    // A null password means "leave it as it is", so that a change of, say, the comment does not
    // touch it.
    if (in.usri3_password != nullptr) {
        ::USER_INFO_1003 password{in.usri3_password};
        const NET_API_STATUS status =
            StatusOf(::NetUserSetInfo(server, name, 1003, AsInput(password), error.get()));
        // Stops before the other members are sent. The reverse case is not undone: when the
        // level-3 set fails, the new password is already in force.
        if (status != NERR_Success) return status;
    }
    ::USER_INFO_3 info = SambaInfo3(in);
    return StatusOf(::NetUserSetInfo(server, name, 3, AsInput(info), error.get()));
}

NET_API_STATUS GetUser(const char* server, const char* name, uint32_t level, uint8_t** bufptr) {
    if (level != 0 && level != 3) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(::NetUserGetInfo(server, name, level, &raw));
    // Wrapped before the status is examined, so that the early return leaves the buffer to the
    // wrapper as well. The other read functions keep the same order.
    const LibnetapiBuffer result(raw);
    if (status != NERR_Success) return status;
    if (level == 0) {
        // One user was asked for, hence the count of 1. If libnetapi reports success without a
        // buffer, Repack does nothing and *bufptr keeps its value.
        Repack<USER_INFO_0, ::USER_INFO_0>(result, 1, bufptr,
                                           [](const auto& in, auto& out, StringArea& area) {
                                               out.usri0_name = area.Text(TextOr(in.usri0_name));
                                           });
    } else {
        Repack<USER_INFO_3, ::USER_INFO_3>(result, 1, bufptr, FillInfo3);
    }
    return status;
}

NET_API_STATUS EnumerateUsers(const char* server, uint32_t level, uint32_t filter, uint8_t** bufptr,
                              uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries,
                              uint32_t* resume_handle) {
    // Only names can be listed; details take a GetUser call for each name.
    if (level != 0) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    ResumeHandle resume(resume_handle);
    const NET_API_STATUS status = StatusOf(::NetUserEnum(server, level, filter, &raw, prefmaxlen,
                                                         entriesread, totalentries, resume.get()));
    // Runs before the early return, so the resume handle gets to see failures too, not just full
    // or partial lists.
    resume.Finish(status);
    const LibnetapiBuffer result(raw);
    // ERROR_MORE_DATA comes with a valid part of the list, which has to be repacked like a
    // complete one. The status is returned as it is, so the caller knows to go on with the resume
    // handle.
    if (status != NERR_Success && status != ERROR_MORE_DATA) return status;
    // *entriesread was set by libnetapi in the call above. With 0 entries no block is made, so a
    // successful empty list leaves *bufptr null.
    Repack<USER_INFO_0, ::USER_INFO_0>(result, *entriesread, bufptr,
                                       [](const auto& in, auto& out, StringArea& area) {
                                           out.usri0_name = area.Text(TextOr(in.usri0_name));
                                       });
    return status;
}

NET_API_STATUS GetUserGroups(const char* server, const char* name, uint32_t level, uint8_t** bufptr,
                             uint32_t prefmaxlen, uint32_t* entriesread, uint32_t* totalentries) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(
        ::NetUserGetGroups(server, name, level, &raw, prefmaxlen, entriesread, totalentries));
    const LibnetapiBuffer result(raw);
    // There is no resume handle in this call: after ERROR_MORE_DATA the caller has to ask again
    // with a larger prefmaxlen to see the rest.
    if (status != NERR_Success && status != ERROR_MORE_DATA) return status;
    Repack<GROUP_USERS_INFO_0, ::GROUP_USERS_INFO_0>(
        result, *entriesread, bufptr, [](const auto& in, auto& out, StringArea& area) {
            out.grui0_name = area.Text(TextOr(in.grui0_name));
        });
    return status;
}

NET_API_STATUS GetUserLocalGroups(const char* server, const char* name, uint32_t level,
                                  uint32_t flags, uint8_t** bufptr, uint32_t prefmaxlen,
                                  uint32_t* entriesread, uint32_t* totalentries) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    // flags is passed through unread, so its meaning is left to libnetapi.
    const NET_API_STATUS status = StatusOf(::NetUserGetLocalGroups(
        server, name, level, flags, &raw, prefmaxlen, entriesread, totalentries));
    const LibnetapiBuffer result(raw);
    if (status != NERR_Success && status != ERROR_MORE_DATA) return status;
    Repack<LOCALGROUP_USERS_INFO_0, ::LOCALGROUP_USERS_INFO_0>(
        result, *entriesread, bufptr, [](const auto& in, auto& out, StringArea& area) {
            out.lgrui0_name = area.Text(TextOr(in.lgrui0_name));
        });
    return status;
}

NET_API_STATUS GetUserModals(const char* server, uint32_t level, uint8_t** bufptr) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    uint8_t* raw = nullptr;
    const NET_API_STATUS status = StatusOf(::NetUserModalsGet(server, level, &raw));
    const LibnetapiBuffer result(raw);
    if (status != NERR_Success) return status;
    // The members are numbers only, so the lambda has no use for the string area, but Repack
    // passes one to each fill function.
    Repack<USER_MODALS_INFO_0, ::USER_MODALS_INFO_0>(
        result, 1, bufptr, [](const auto& in, auto& out, StringArea&) {
            out.usrmod0_min_passwd_len = in.usrmod0_min_passwd_len;
            out.usrmod0_max_passwd_age = in.usrmod0_max_passwd_age;
            out.usrmod0_min_passwd_age = in.usrmod0_min_passwd_age;
            out.usrmod0_force_logoff = in.usrmod0_force_logoff;
            out.usrmod0_password_hist_len = in.usrmod0_password_hist_len;
        });
    return status;
}

NET_API_STATUS SetUserModals(const char* server, uint32_t level, const uint8_t* buf,
                             uint32_t* parm_err) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& in = *reinterpret_cast<const USER_MODALS_INFO_0*>(buf);
    ::USER_MODALS_INFO_0 info{in.usrmod0_min_passwd_len, in.usrmod0_max_passwd_age,
                              in.usrmod0_min_passwd_age, in.usrmod0_force_logoff,
                              in.usrmod0_password_hist_len};
    ParameterError error(parm_err);
    // All five values are sent together. To change one of them, a caller first reads the others
    // with GetUserModals and passes them back.
    return StatusOf(::NetUserModalsSet(server, level, AsInput(info), error.get()));
}

}  // namespace netapi::samba
