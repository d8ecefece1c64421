/*
 * Turns libnetapi's statuses into those that Windows gives, depending on what the call named.
 * Connection statuses are settled first, with the caller's verdict on whether the server was
 * reachable; the others go through one case per call family, and a status without a rule comes
 * back unchanged.
 */
#include "platform/netapi/samba/status_translation.h"

namespace netapi::samba {
namespace {

// Samba's statuses (Windows system errors that Windows' NETAPI does not answer here).
constexpr NET_API_STATUS kUserExists = 1316;
constexpr NET_API_STATUS kNoSuchUser = 1317;
constexpr NET_API_STATUS kGroupExists = 1318;
constexpr NET_API_STATUS kMemberInGroup = 1320;
constexpr NET_API_STATUS kMemberNotInGroup = 1321;
constexpr NET_API_STATUS kNoneMapped = 1332;
constexpr NET_API_STATUS kNotALocalGroup = 1337;  // the name is a user's or a global group's
constexpr NET_API_STATUS kNoSuchGroup = 1319;
constexpr NET_API_STATUS kUnknownSid = 1358;
constexpr NET_API_STATUS kOtherKindOfGroup = 1804;  // a local group named as global, or back

constexpr NET_API_STATUS kNetNameDeleted = 64;
constexpr NET_API_STATUS kLostConnection = 2152;

}  // namespace

bool MayBeConnectionFailure(NET_API_STATUS samba) {
    return samba == kCanNotComplete || samba == kNetNameDeleted || samba == kLostConnection;
}

NET_API_STATUS CreateStatus(NET_API_STATUS samba, bool createdThereBefore) {
    // Both conditions are needed: access denied with createdThereBefore false stays access denied,
    // and other statuses are never touched.
    return samba == ERROR_ACCESS_DENIED && createdThereBefore ? ERROR_DS_NO_RIDS_ALLOCATED : samba;
}

NET_API_STATUS WindowsStatus(CallFamily family, NET_API_STATUS samba, ConnectionFailure failure) {
    // failure counts only for the three connection statuses, so with another status a caller may
    // pass either value.
    if (MayBeConnectionFailure(samba) && failure == ConnectionFailure::Unreachable) {
        return ERROR_BAD_NETPATH;
    }
    // Gets here only when the server answered. 64 and 2152 have no such rule and pass through the
    // switch unchanged.
    if (samba == kCanNotComplete) return ERROR_ACCESS_DENIED;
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
        // 1318, a group that exists already, has no rule here, unlike for global groups.
        case CallFamily::LocalGroup:
            if (samba == kNoneMapped || samba == kNoSuchGroup || samba == kOtherKindOfGroup ||
                samba == kNotALocalGroup) {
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
            // Members are given by SID, so an unmapped name can only be the group's.
            if (samba == kNoneMapped || samba == kNotALocalGroup) return NERR_GroupNotFound;
            if (samba == kUnknownSid) return ERROR_NO_SUCH_MEMBER;
            break;
        case CallFamily::Other:
            break;
    }
    return samba;
}

}  // namespace netapi::samba
