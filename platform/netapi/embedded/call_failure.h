#pragma once

// The one place where failures of the database or the system become statuses.

#include <string>

#include "platform/netapi/netapi.h"

namespace netapi::embedded {

// The status for the exception being handled (call only inside a catch block), after telling
// the operator on standard error what went wrong with the database at `path` and what to do.
// The same message is not repeated for every call that meets the same failure.
NET_API_STATUS StatusOfCurrentException(const std::string& path) noexcept;

}  // namespace netapi::embedded
