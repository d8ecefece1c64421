#pragma once

// A provider that reads through another and refuses every call that would change anything
// (accounts, memberships, policy, shares) with ERROR_ACCESS_DENIED, before the other provider
// sees it. ORVENDA_NETAPI_READ_ONLY=1 puts it in front of the chosen provider, so that a
// process can read a live target with the certainty that it writes nothing.

#include <memory>

#include "platform/netapi/provider.h"

namespace netapi {

// The variable that, set to "1", makes the process's provider read-only.
inline constexpr const char* kReadOnlyVariable = "ORVENDA_NETAPI_READ_ONLY";

std::unique_ptr<Provider> MakeReadOnlyProvider(std::unique_ptr<Provider> reader);
// The same in front of a provider that stays its owner's, and must outlive the result.
std::unique_ptr<Provider> MakeReadOnlyProvider(Provider& reader);

}  // namespace netapi
