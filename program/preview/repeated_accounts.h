#pragma once

#include <cstdint>
#include <vector>

#include "program/preview/preview_report.h"

namespace orvenda {

// The accounts that more than one of a user or group file's `lines` name (names compared
// without regard to case, as the target compares them), and which line wins under `action`:
// the first, which makes or deletes the account, or under "Add (update existing)" the last,
// whose fields the account keeps. Invalid lines and memberships name no account.
std::vector<RepeatedAccount> FindRepeatedAccounts(const std::vector<PreviewLine>& lines,
                                                  int32_t action);

}  // namespace orvenda
