// GroupAdjustUsers and LocalGroupAdjustMembers: add when the selector is nonzero, remove when
// it is 0.

#include <string>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/net_buffer.h"

using halvern::ReturnStatus;
using halvern::ToWide;

int32_t GroupAdjustUsers(int32_t add, const char* server, const char* groupName,
                         const char* userName) {
    return ReturnStatus([&] {
        const std::string wideServer = ToWide(server);
        const std::string group = ToWide(groupName);
        const std::string user = ToWide(userName);
        // All three names have been converted by now, so a refused argument leaves the membership
        // as it was. The call handles a single user and needs no entry structure.
        return add != 0 ? netapi::NetGroupAddUser(wideServer.c_str(), group.c_str(), user.c_str())
                        : netapi::NetGroupDelUser(wideServer.c_str(), group.c_str(), user.c_str());
    });
}

int32_t LocalGroupAdjustMembers(int32_t add, const char* server, const char* groupName,
                                const char* memberName) {
    return ReturnStatus([&] {
        const std::string wideServer = ToWide(server);
        const std::string group = ToWide(groupName);
        // Level 3 names the member by account name, so users and global groups alike fit.
        std::string member = ToWide(memberName);
        // Holds only a pointer into member, which must therefore outlive the platform call; member
        // is not const because the field is a plain char pointer.
        const netapi::LOCALGROUP_MEMBERS_INFO_3 entry{member.data()};
        // Must equal the number of entries behind `buffer`; a larger count would make the platform
        // read past this single structure.
        constexpr uint32_t kOneEntry = 1;
        const uint8_t* buffer = halvern::AsBuffer(entry);
        // Adding and removing take the same entry, and the level 3 in both calls must agree with
        // its type, LOCALGROUP_MEMBERS_INFO_3.
        return add != 0 ? netapi::NetLocalGroupAddMembers(wideServer.c_str(), group.c_str(), 3,
                                                          buffer, kOneEntry)
                        : netapi::NetLocalGroupDelMembers(wideServer.c_str(), group.c_str(), 3,
                                                          buffer, kOneEntry);
    });
}
