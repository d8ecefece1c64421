// GetAllUsers, GetUserGroups, GetAllGroups, GetGroupUsers and GetUserLogons: names from the
// account database, or the users logged on, into the caller's list box or combo box.

#include <string>

#include "library/conversions.h"
#include "library/enum_names.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/list_output.h"
#include "library/paging.h"

using halvern::EnumNames;
using halvern::NameList;
using halvern::ReturnStatus;

int32_t GetAllUsers(const char* server, int32_t listBox, ListWindow* window) {
    // The null second name is harmless here, as EnumNames does not convert it for AllUsers.
    return ReturnStatus(
        [&] { return EnumNames(NameList::AllUsers, server, nullptr, listBox, window); });
}

int32_t GetUserGroups(int32_t global, const char* server, const char* userName, int32_t listBox,
                      ListWindow* window) {
    return ReturnStatus([&] {
        // Compared with 0 rather than 1, so a caller whose true is -1 also gets the global groups.
        const NameList list = global != 0 ? NameList::UserGlobalGroups : NameList::UserLocalGroups;
        return EnumNames(list, server, userName, listBox, window);
    });
}

int32_t GetAllGroups(int32_t global, const char* server, int32_t listBox, ListWindow* window) {
    return ReturnStatus([&] {
        // Both kinds list the server's own groups, so no second name is needed and null is passed
        // below.
        const NameList list = global != 0 ? NameList::GlobalGroups : NameList::LocalGroups;
        return EnumNames(list, server, nullptr, listBox, window);
    });
}

int32_t GetGroupUsers(const char* server, const char* groupName, int32_t listBox,
                      ListWindow* window) {
    // Only global groups are searched here; a local group's members come from the GetLocalGroup
    // exports.
    return ReturnStatus(
        [&] { return EnumNames(NameList::GroupUsers, server, groupName, listBox, window); });
}

int32_t GetUserLogons(const char* server, int32_t listBox, ListWindow* window) {
    return ReturnStatus([&] {
        // 64 times the 1024-byte page of the account enumerations.
        constexpr uint32_t kLogonPageBytes = 65536;
        // Captured by reference below, which holds because the paging finishes before this body
        // returns.
        const std::string target = halvern::ToWide(server);
        return halvern::ForEachPage(
            [&target](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total,
                      uint32_t* resume) {
                // Level 0 must match WKSTA_USER_INFO_0 in the visitor. The platform reports
                // logons, not distinct users, and nothing here removes repeats, so one name can
                // appear several times.
                return netapi::NetWkstaUserEnum(target.c_str(), 0, buf, max, read, total, resume);
            },
            kLogonPageBytes,
            halvern::AddNames(&netapi::WKSTA_USER_INFO_0::wkui0_username, listBox, window));
    });
}
