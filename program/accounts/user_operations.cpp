#include "program/accounts/user_operations.h"

#include <string_view>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/net_error_text.h"
#include "program/accounts/operation_failure.h"
#include "program/run/run_log.h"
#include "program/run/run_state.h"

namespace orvenda {
namespace {

// Account flags (UF_ bits) of a new user.
constexpr int32_t kLogonScript = 0x0001;            // UF_SCRIPT
constexpr int32_t kPasswordNeverExpires = 0x10000;  // UF_DONT_EXPIRE_PASSWD
constexpr int32_t kNeverExpires = -1;               // TIMEQ_FOREVER

// A failure is logged, and its text also kept in gsLastError.
bool FailedWith(int32_t status, std::string_view lineStart) {
    const bool failed = LoggedFailure(status, lineStart);
    if (failed) gsLastError = NetErrorText(status);
    return failed;
}

// Reads the user into a record of blank receive buffers; the status tells whether it exists.
int32_t LookUpUser(const std::string& server, const std::string& name, UserRecord& record) {
    InitUserRecord(record);
    return halvern::GetUserInfo(server, name, record);
}

}  // namespace

void InitUserRecord(UserRecord& record) {
    for (auto field : {&UserRecord::comment, &UserRecord::full_name, &UserRecord::home_dir,
                       &UserRecord::password, &UserRecord::profile, &UserRecord::script_path,
                       &UserRecord::usr_comment, &UserRecord::name, &UserRecord::workstations,
                       &UserRecord::home_dir_drive}) {
        record.*field = BlankText();
    }
    record.logon_hours = BlankLogonHours();
}

bool AddUser(const std::string& server, const std::string& name, const std::string& fullName,
             const std::string& description, const std::string& password, bool mustChange,
             const std::string& homeDir, const std::string& homeDrive,
             const std::string& logonScript, const std::string& profile, bool ignoreExisting) {
    gsLastError.clear();
    UserRecord user;
    const int32_t lookup = LookUpUser(server, name, user);

    if (lookup == halvern::kSuccess) {
        if (ignoreExisting) return false;
        // Everything else keeps the value just read; with no password sent, it stays as it is.
        user.comment = description;
        user.full_name = fullName;
        user.home_dir = homeDir;
        user.home_dir_drive = homeDrive;
        user.script_path = logonScript;
        user.profile = profile;
        user.password.reset();
        return FailedWith(halvern::SetUserInfo(server, name, user),
                          "Failed to update user  '" + name + "' in the target SAM database: ");
    }

    if (lookup == halvern::kUserNotFound) {
        // The user comment, workstations and logon hours stay unset: no comment and no
        // restriction on where or when the user logs on.
        UserRecord created;
        created.name = name;
        created.full_name = fullName;
        created.comment = description;
        created.password = password;
        created.home_dir = homeDir;
        created.home_dir_drive = homeDrive;
        created.script_path = logonScript;
        created.profile = profile;
        created.acct_expires = kNeverExpires;
        created.flags = mustChange ? kLogonScript : kLogonScript | kPasswordNeverExpires;
        return FailedWith(halvern::CreateUser(server, created),
                          "Failed to create user '" + name + "' in the target SAM database: ");
    }

    return FailedWith(lookup, "Add User failed: ");
}

bool RemoveUser(const std::string& server, const std::string& name) {
    gsLastError.clear();
    UserRecord user;
    const int32_t lookup = LookUpUser(server, name, user);

    if (lookup == halvern::kSuccess) {
        return FailedWith(halvern::DeleteUser(server, name),
                          "Failed to delete user '" + name + "' from the target SAM database: ");
    }
    if (lookup == halvern::kUserNotFound) {
        gsLastError = NetErrorText(lookup);
        WriteLog("The user '" + name + "' does not exist in the target SAM database.");
        return true;
    }
    return FailedWith(lookup, "Remove User failed: ");
}

}  // namespace orvenda
