#pragma once

// The provider of a process whose requested provider cannot serve (not built, or an unknown
// ORVENDA_NETAPI): every call answers ERROR_NOT_SUPPORTED.

#include <memory>

#include "platform/netapi/provider.h"

namespace netapi {

std::unique_ptr<Provider> MakeUnavailableProvider();

}  // namespace netapi
