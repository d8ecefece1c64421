/*
 * Carries out the user calls on the account database, answering missing arguments and unsupported
 * levels with a status before any SQL runs. The password is hashed first by HashSentPassword and
 * then handed to AddUser or SetUserInfo, which leave the level-3 fields to WriteUserInfo3.
 * Existing users are looked up by name through FindUser, and the RID found there drives the later
 * steps.
 */
#include "platform/netapi/embedded/user_calls.h"

#include <array>

#include "platform/netapi/embedded/user_record.h"

namespace netapi::embedded {
namespace {

constexpr uint32_t kNameParameter = 1;  // USER_NAME_PARMNUM

}  // namespace

std::optional<Account> FindUser(Database& db, const char* username) {
    if (username == nullptr) return std::nullopt;
    return FindAccount(db, username, AccountKind::User);
}

SentPassword HashSentPassword(uint32_t level, const uint8_t* buf) {
    // Repeats the level and null checks of AddUser and SetUserInfo, because the cast below holds
    // only for a level-3 buffer. Those calls then report the error themselves.
    if (level != 3 || buf == nullptr) return SentPassword::None();
    return SentPassword::Hash(reinterpret_cast<const USER_INFO_3*>(buf)->usri3_password);
}

NET_API_STATUS AddUser(Sam& sam, uint32_t level, const uint8_t* buf, const SentPassword& password,
                       uint32_t* parm_err) {
    if (level != 3) return ERROR_INVALID_LEVEL;
    if (buf == nullptr) return ERROR_INVALID_PARAMETER;
    const auto& info = *reinterpret_cast<const USER_INFO_3*>(buf);
    // The name has to be checked here, since WriteUserInfo3 does not look at usri3_name.
    if (info.usri3_name == nullptr) return InvalidParameter(kNameParameter, parm_err);
    const NET_API_STATUS name = CheckNewName(sam.db, AccountKind::User, info.usri3_name);
    if (name != NERR_Success) return name;
    // The order matters: CreateAccount yields the RID, CreateUserRow inserts the row for it, and
    // WriteUserInfo3 updates that row. When the last step returns an error, the first two writes
    // have been made and stay unless an enclosing transaction is rolled back.
    const uint32_t rid = CreateAccount(sam.db, AccountKind::User, info.usri3_name, "");
    CreateUserRow(sam.db, rid);
    return WriteUserInfo3(sam.db, rid, info, password, UserWrite::Add, parm_err);
}

NET_API_STATUS DeleteUser(Sam& sam, const char* username) {
    if (username == nullptr) return ERROR_INVALID_PARAMETER;
    const std::optional<Account> user = FindUser(sam.db, username);
    if (!user) return NERR_UserNotFound;
    if (user->IsBuiltIn()) return ERROR_SPECIAL_ACCOUNT;
    DeleteAccount(sam.db, user->rid);
    return NERR_Success;
}

NET_API_STATUS GetUserInfo(Sam& sam, const char* username, uint32_t level, uint8_t** bufptr) {
    if (bufptr == nullptr || username == nullptr) return ERROR_INVALID_PARAMETER;
    if (level != 0 && level != 3) return ERROR_INVALID_LEVEL;
    const std::optional<Account> user = FindUser(sam.db, username);
    if (!user) return NERR_UserNotFound;
    if (level == 0) {
        // Level 0 needs only the name already found, so the users table is not read. release()
        // passes ownership of the buffer to the caller.
        const std::array rows{NameRow{user->rid, user->name}};
        *bufptr = PackEntries<USER_INFO_0>(rows, NameFill<USER_INFO_0, &USER_INFO_0::usri0_name>{})
                      .release();
    } else {
        const std::array rows{LoadUserInfo(sam.db, *user)};
        *bufptr = PackEntries<USER_INFO_3>(rows, FillUserInfo3).release();
    }
    return NERR_Success;
}

NET_API_STATUS SetUserInfo(Sam& sam, const char* username, uint32_t level, const uint8_t* buf,
                           const SentPassword& password, uint32_t* parm_err) {
    if (level != 3) return ERROR_INVALID_LEVEL;
    if (buf == nullptr || username == nullptr) return ERROR_INVALID_PARAMETER;
    const std::optional<Account> user = FindUser(sam.db, username);
    if (!user) return NERR_UserNotFound;
    const auto& info = *reinterpret_cast<const USER_INFO_3*>(buf);
    // UserWrite::Set lets an absent password pass without a policy check, which Add does not.
    return WriteUserInfo3(sam.db, user->rid, info, password, UserWrite::Set, parm_err);
}

NET_API_STATUS EnumerateUsers(Sam& sam, uint32_t level, uint32_t filter,
                              const PageRequest& request) {
    if (level != 0) return ERROR_INVALID_LEVEL;
    const NET_API_STATUS slots = request.Start();
    if (slots != NERR_Success) return slots;
    std::vector<NameRow> rows;
    // Every account here is a normal user account; other filters find none.
    if (filter == 0 || (filter & FILTER_NORMAL_ACCOUNT) != 0) {
        // Ordering by RID lets the RID serve as the resume key: a caller resuming at 1001 gets
        // RIDs from 1002 up, even when user 1001 has been deleted in between.
        Statement users = sam.db.Prepare(
            "SELECT rid, name FROM accounts WHERE kind = ? AND rid > ? ORDER BY rid");
        users.Bind(static_cast<uint32_t>(AccountKind::User), request.resumeKey());
        while (users.Step()) rows.push_back({users.Uint32(0), users.Text(1)});
    }
    // A filter that matches nothing still gets a regular answer, made from an empty list.
    return AnswerPage<USER_INFO_0>(rows, NameFill<USER_INFO_0, &USER_INFO_0::usri0_name>{},
                                   request);
}

}  // namespace netapi::embedded
