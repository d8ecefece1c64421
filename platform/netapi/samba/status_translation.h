#pragma once

// Samba answers some cases with other statuses than Windows does; the program depends on the
// Windows ones (provider.h). Each call family translates the cases that are certain for it and
// passes every other status through.

#include <string_view>

#include "platform/netapi/netapi.h"

namespace netapi::samba {

enum class CallFamily {
    User,                  // a user named by the call
    Group,                 // a global group named by the call
    LocalGroup,            // a local group named by the call
    GroupMembership,       // a user in a global group
    LocalGroupMembership,  // a member (by SID) of a local group
    Other,
};

// `errorText` is libnetapi's last error in words: it tells an unreachable server from refused
// credentials, which libnetapi both answers with 1003.
NET_API_STATUS WindowsStatus(CallFamily family, NET_API_STATUS samba, std::string_view errorText);

// True when `errorText` says the server could not be reached at all.
bool IsUnreachable(std::string_view errorText);

}  // namespace netapi::samba
