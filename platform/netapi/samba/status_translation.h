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

// How libnetapi's "cannot complete" (1003) came about: it answers both a server that cannot
// be reached and refused credentials with it.
enum class ConnectionFailure { Unreachable, Refused };

// The Windows status for Samba's `samba`; `failure` says what a 1003 means.
NET_API_STATUS WindowsStatus(CallFamily family, NET_API_STATUS samba, ConnectionFailure failure);

// The Windows status for Samba's `samba` answering an account create: its access denied is a DC
// without relative IDs to give when `createdThereBefore` proves the caller's right to create
// on that server, and the caller's want of that right otherwise.
NET_API_STATUS CreateStatus(NET_API_STATUS samba, bool createdThereBefore);

// libnetapi's status for both an unreachable server and refused credentials.
inline constexpr NET_API_STATUS kCanNotComplete = 1003;

// True for the statuses that can mean the server went out of reach: 1003, and what libnetapi
// answers when a connection it holds is lost (64, and 2152 afterwards).
bool MayBeConnectionFailure(NET_API_STATUS samba);

}  // namespace netapi::samba
