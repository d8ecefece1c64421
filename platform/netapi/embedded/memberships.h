#pragma once

// Who belongs to which group: the queries that users, global groups, local groups and the
// administrator rule share.

#include <cstdint>

#include "platform/netapi/embedded/sqlite_database.h"

namespace netapi::embedded {

bool IsGroupMember(Database& db, uint32_t groupRid, uint32_t userRid);
void AddGroupMember(Database& db, uint32_t groupRid, uint32_t userRid);

// True when the user is in the local group directly or through one of its global groups.
bool IsInAliasDirectlyOrIndirectly(Database& db, uint32_t aliasRid, uint32_t userRid);

// Enabled users in Administrators, directly or through a global group.
int64_t EnabledAdministratorCount(Database& db);

}  // namespace netapi::embedded
