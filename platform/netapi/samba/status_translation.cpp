#include "platform/netapi/samba/status_translation.h"

#include <algorithm>
#include <iterator>

namespace netapi::samba {
namespace {

// Samba's statuses (Windows system errors that Windows' NETAPI does not answer here).
constexpr NET_API_STATUS kCanNotComplete = 1003;
constexpr NET_API_STATUS kUserExists = 1316;
constexpr NET_API_STATUS kNoSuchUser = 1317;
constexpr NET_API_STATUS kGroupExists = 1318;
constexpr NET_API_STATUS kMemberInGroup = 1320;
constexpr NET_API_STATUS kMemberNotInGroup = 1321;
constexpr NET_API_STATUS kNoneMapped = 1332;
constexpr NET_API_STATUS kNoSuchGroup = 1319;
constexpr NET_API_STATUS kUnknownSid = 1358;
constexpr NET_API_STATUS kOtherKindOfGroup = 1804;  // a local group named as global, or back

bool Mentions(std::string_view text, std::initializer_list<std::string_view> parts) {
    return std::any_of(parts.begin(), parts.end(), [text](std::string_view part) {
        return text.find(part) != std::string_view::npos;
    });
}

}  // namespace

bool IsUnreachable(std::string_view errorText) {
    return Mentions(
        errorText,
        {"Failed to connect", "NT_STATUS_CONNECTION_REFUSED", "NT_STATUS_HOST_UNREACHABLE",
         "NT_STATUS_NETWORK_UNREACHABLE", "NT_STATUS_IO_TIMEOUT", "NT_STATUS_BAD_NETWORK_NAME",
         "NT_STATUS_CONNECTION_RESET", "NT_STATUS_CONNECTION_DISCONNECTED", "NT_STATUS_END_OF_FILE",
         "NT_STATUS_PIPE_BROKEN", "NT_STATUS_INVALID_NETWORK_RESPONSE"});
}

NET_API_STATUS WindowsStatus(CallFamily family, NET_API_STATUS samba, std::string_view errorText) {
    if (samba == kCanNotComplete) {
        // Either the server is out of reach or it refused who we are.
        return IsUnreachable(errorText) ? ERROR_BAD_NETPATH : ERROR_ACCESS_DENIED;
    }
    switch (family) {
        case CallFamily::User:
            if (samba == kNoneMapped || samba == kNoSuchUser) return NERR_UserNotFound;
            if (samba == kUserExists) return NERR_UserExists;
            break;
        case CallFamily::Group:
            if (samba == kNoneMapped || samba == kNoSuchGroup || samba == kOtherKindOfGroup) {
                return NERR_GroupNotFound;
            }
            if (samba == kGroupExists) return NERR_GroupExists;
            break;
        case CallFamily::LocalGroup:
            if (samba == kNoneMapped || samba == kNoSuchGroup || samba == kOtherKindOfGroup) {
                return NERR_GroupNotFound;
            }
            break;
        case CallFamily::GroupMembership:
            if (samba == kMemberInGroup) return NERR_UserInGroup;
            if (samba == kMemberNotInGroup) return NERR_UserNotInGroup;
            break;
        case CallFamily::LocalGroupMembership:
            if (samba == kMemberInGroup) return ERROR_MEMBER_IN_ALIAS;
            if (samba == kMemberNotInGroup) return ERROR_MEMBER_NOT_IN_ALIAS;
            if (samba == kNoneMapped) return NERR_GroupNotFound;
            if (samba == kUnknownSid) return ERROR_NO_SUCH_MEMBER;
            break;
        case CallFamily::Other:
            break;
    }
    return samba;
}

}  // namespace netapi::samba
