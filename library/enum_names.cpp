/*
 * Turns a list kind into the matching platform enumeration and feeds the names it returns to the
 * caller's window. The server name is converted first, and the second name only in the cases that
 * use it. Each case then pairs a lambda that makes the platform call with an AddNames visitor that
 * reads the name from that call's entries, and a paging helper runs the two together. The helper's
 * status is the result.
 */
#include "library/enum_names.h"

#include <string>

#include "library/conversions.h"
#include "library/list_output.h"
#include "library/paging.h"

namespace halvern {
using namespace netapi;

NET_API_STATUS EnumNames(NameList list, const char* server, const char* secondName, int32_t listBox,
                         ListWindow* window) {
    // Must stay alive until the switch returns, because the lambdas copy only the target pointer
    // into this string.
    const std::string wideServer = ToWide(server);
    const char* const target = wideServer.c_str();
    switch (list) {
        case NameList::AllUsers:
            // The filter leaves out computer and domain trust accounts, which the platform keeps
            // in the same database.
            return ForEachPage(
                [target](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total,
                         uint32_t* resume) {
                    return NetUserEnum(target, 0, FILTER_NORMAL_ACCOUNT, buf, max, read, total,
                                       resume);
                },
                kAccountPageBytes, AddNames(&USER_INFO_0::usri0_name, listBox, window));
        // Converting secondName inside the case lets the lists without a second name pass null,
        // which ToWide would refuse.
        case NameList::UserGlobalGroups: {
            const std::string user = ToWide(secondName);
            // This platform call takes no resume handle, so it cannot continue a partial list and
            // goes through ForOnlyPage instead of ForEachPage.
            return ForOnlyPage(
                [target, &user](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total) {
                    return NetUserGetGroups(target, user.c_str(), 0, buf, max, read, total);
                },
                kAccountPageBytes, AddNames(&GROUP_USERS_INFO_0::grui0_name, listBox, window));
        }
        case NameList::UserLocalGroups: {
            const std::string user = ToWide(secondName);
            return ForOnlyPage(
                [target, &user](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total) {
                    // The flag adds the local groups the user reaches through membership in a
                    // global group.
                    return NetUserGetLocalGroups(target, user.c_str(), 0, LG_INCLUDE_INDIRECT, buf,
                                                 max, read, total);
                },
                kAccountPageBytes,
                AddNames(&LOCALGROUP_USERS_INFO_0::lgrui0_name, listBox, window));
        }
        case NameList::GlobalGroups:
            return ForEachPage(
                [target](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total,
                         uint32_t* resume) {
                    return NetGroupEnum(target, 0, buf, max, read, total, resume);
                },
                kAccountPageBytes, AddNames(&GROUP_INFO_0::grpi0_name, listBox, window));
        case NameList::LocalGroups:
            return ForEachPage(
                [target](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total,
                         uint32_t* resume) {
                    return NetLocalGroupEnum(target, 0, buf, max, read, total, resume);
                },
                kAccountPageBytes, AddNames(&LOCALGROUP_INFO_0::lgrpi0_name, listBox, window));
        case NameList::GroupUsers: {
            const std::string group = ToWide(secondName);
            return ForEachPage(
                [target, &group](uint8_t** buf, uint32_t max, uint32_t* read, uint32_t* total,
                                 uint32_t* resume) {
                    return NetGroupGetUsers(target, group.c_str(), 0, buf, max, read, total,
                                            resume);
                },
                kAccountPageBytes, AddNames(&GROUP_USERS_INFO_0::grui0_name, listBox, window));
        }
    }
    // Reached only by a value outside the enumerators, for instance one cast from an integer,
    // since each case returns.
    return ERROR_INVALID_PARAMETER;
}

}  // namespace halvern
