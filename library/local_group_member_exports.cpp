// GetLocalGroupMembers, GetLocalGroupMembers2 and GetLocalGroupUsers: the members of a local
// group into the caller's list box or combo box.

#include <string>
#include <string_view>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "library/halvern.h"
#include "library/list_output.h"
#include "library/paging.h"

using halvern::ReturnStatus;

namespace {

using netapi::LOCALGROUP_MEMBERS_INFO_1;
using netapi::LOCALGROUP_MEMBERS_INFO_2;

constexpr uint32_t kMemberPageBytes = 3072;

// Pages through the group's members at `level`, handing each page to `visit`.
netapi::NET_API_STATUS ForEachMemberPage(const char* server, const char* groupName, uint32_t level,
                                         const halvern::PageVisitor& visit) {
    // Both names are converted once, before the first request, so a null or overlong argument
    // throws with nothing sent, and the lambda reuses the strings for each page.
    const std::string target = halvern::ToWide(server);
    const std::string group = halvern::ToWide(groupName);
    return halvern::ForEachPage(
        [&](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total, uint32_t* resume) {
            // The level decides the entry layout, so `visit` must read the matching type:
            // LOCALGROUP_MEMBERS_INFO_1 for level 1, LOCALGROUP_MEMBERS_INFO_2 for level 2.
            return netapi::NetLocalGroupGetMembers(target.c_str(), group.c_str(), level, buf, max,
                                                   read, total, resume);
        },
        kMemberPageBytes, visit);
}

// What follows a member's qualified name to say what kind of account it is.
std::string_view KindSuffix(netapi::SID_NAME_USE use) {
    switch (use) {
        case netapi::SidTypeUser:
            return "\\u";
        case netapi::SidTypeGroup:
            return "\\g";
        default:
            return "\\x";
    }
}

}  // namespace

int32_t GetLocalGroupMembers(const char* server, const char* groupName, int32_t listBox,
                             ListWindow* window) {
    return ReturnStatus([&] {
        // Level 1 gives the account name without its domain, so members of the same name from two
        // domains look alike in the list.
        return ForEachMemberPage(
            server, groupName, 1,
            halvern::AddNames(&LOCALGROUP_MEMBERS_INFO_1::lgrmi1_name, listBox, window));
    });
}

int32_t GetLocalGroupMembers2(const char* server, const char* groupName, int32_t listBox,
                              ListWindow* window) {
    return ReturnStatus([&] {
        // Level 2 supplies both parts of the line, the domain-qualified name and the account kind
        // that selects the suffix.
        return ForEachMemberPage(server, groupName, 2, [&](const uint8_t* entries, uint32_t count) {
            for (const auto& member :
                 halvern::EntriesOf<LOCALGROUP_MEMBERS_INFO_2>(entries, count)) {
                halvern::ListAddName(listBox, window, member.lgrmi2_domainandname,
                                     KindSuffix(member.lgrmi2_sidusage));
            }
        });
    });
}

int32_t GetLocalGroupUsers(const char* server, const char* groupName, int32_t listBox,
                           ListWindow* window) {
    return ReturnStatus([&] {
        return ForEachMemberPage(server, groupName, 1, [&](const uint8_t* entries, uint32_t count) {
            for (const auto& member :
                 halvern::EntriesOf<LOCALGROUP_MEMBERS_INFO_1>(entries, count)) {
                // Groups inside the local group are skipped, not expanded, so users who belong
                // only through such a group are not listed.
                if (member.lgrmi1_sidusage == netapi::SidTypeUser) {
                    halvern::ListAddName(listBox, window, member.lgrmi1_name);
                }
            }
        });
    });
}
