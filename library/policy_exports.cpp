// GetMinPasswordLength: the shortest password the target's policy accepts.

#include <string>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/net_buffer.h"

using halvern::ReturnStatus;

// Reads the level 0 account policy and copies its minimum password length to the caller. The
// caller's pointer goes through Required before the platform is asked, and `length` is written
// only when a successful call also brought a buffer.
int32_t GetMinPasswordLength(const char* server, int32_t* length) {
    return ReturnStatus([&] {
        int32_t& result = halvern::Required(length);
        halvern::NetBuffer modals;
        const auto status =
            netapi::NetUserModalsGet(halvern::ToWide(server).c_str(), 0, modals.receive());
        if (status == netapi::NERR_Success && modals.get() != nullptr) {
            result = static_cast<int32_t>(
                modals.as<netapi::USER_MODALS_INFO_0>()->usrmod0_min_passwd_len);
        }
        return status;
    });
}
