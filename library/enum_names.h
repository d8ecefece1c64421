#pragma once

// The account enumerations behind GetAllUsers, GetUserGroups, GetAllGroups and GetGroupUsers.

#include <cstdint>

#include "library/halvern.h"
#include "platform/netapi/netapi.h"

namespace halvern {

// What EnumNames lists, by its kind number.
enum class NameList {
    AllUsers = 0,          // the server's normal user accounts
    UserGlobalGroups = 1,  // the global groups the user named belongs to
    UserLocalGroups = 2,   // the local groups the user named belongs to, directly or not
    GlobalGroups = 3,      // the server's global groups
    LocalGroups = 4,       // the server's local groups
    GroupUsers = 5,        // the members of the global group named
};

// The size of the pages the account enumerations ask for.
inline constexpr uint32_t kAccountPageBytes = 1024;

// Sends every name of the list to the window, in the platform's order, and returns the last
// platform status. `secondName` is the user or group name for the lists that need one and is
// not read otherwise.
netapi::NET_API_STATUS EnumNames(NameList list, const char* server, const char* secondName,
                                 int32_t listBox, ListWindow* window);

}  // namespace halvern
