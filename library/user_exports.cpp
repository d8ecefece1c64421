// CreateUser, DeleteUser, GetUserInfo, SetUserInfo.

#include <string>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/net_buffer.h"
#include "library/user_info3.h"

using halvern::ReturnStatus;
using halvern::ToWide;

// Carries user accounts between the caller's record and the platform's level 3 structure, each
// call running inside ReturnStatus. Creating and changing build a UserInfo3 from the record and
// send it; reading copies the result buffer back into the record.
int32_t CreateUser(const char* server, const UserRecord* user) {
    return ReturnStatus([&] {
        const std::string wideServer = ToWide(server);
        // `sent` owns the converted text its structure points to, so it has to live until
        // NetUserAdd returns.
        const halvern::UserInfo3 sent = halvern::BuildUserInfo3(halvern::Required(user));
        uint32_t parameterError = 0;  // which member was refused; the caller is not told
        return netapi::NetUserAdd(wideServer.c_str(), 3, halvern::AsBuffer(sent.info),
                                  &parameterError);
    });
}

int32_t DeleteUser(const char* server, const char* userName) {
    // The ToWide temporaries last until the end of the full expression, so both pointers hold for
    // the whole call.
    return ReturnStatus(
        [&] { return netapi::NetUserDel(ToWide(server).c_str(), ToWide(userName).c_str()); });
}

int32_t GetUserInfo(const char* server, const char* userName, UserRecord* user) {
    return ReturnStatus([&] {
        UserRecord& record = halvern::Required(user);
        halvern::NetBuffer result;
        const auto status = netapi::NetUserGetInfo(ToWide(server).c_str(), ToWide(userName).c_str(),
                                                   3, result.receive());
        // The record is touched only after a successful lookup that brought a buffer, and is
        // filled before `result` frees it.
        if (status == netapi::NERR_Success && result.get() != nullptr) {
            halvern::CopyUserInfo3(*result.as<netapi::USER_INFO_3>(), record);
        }
        return status;
    });
}

int32_t SetUserInfo(const char* server, const char* userName, const UserRecord* user) {
    return ReturnStatus([&] {
        const std::string wideServer = ToWide(server);
        const std::string wideUser = ToWide(userName);
        // The whole structure is sent, not only what changed, including the fixed members
        // BuildUserInfo3 sets, such as guest privilege.
        const halvern::UserInfo3 sent = halvern::BuildUserInfo3(halvern::Required(user));
        uint32_t parameterError = 0;  // which member was refused; the caller is not told
        return netapi::NetUserSetInfo(wideServer.c_str(), wideUser.c_str(), 3,
                                      halvern::AsBuffer(sent.info), &parameterError);
    });
}
