#pragma once

// The one place where failures of the database or the system become statuses.

#include <string>

#include "platform/netapi/netapi.h"

namespace netapi::embedded {

// The status for the exception being handled (call only inside a catch block), after reporting
// (diagnostics.h) what went wrong with the database at `path` and what to do. A database kept
// busy by another process answers ERROR_NO_SYSTEM_RESOURCES, on which the caller may try the
// same call again; a read-only file, a full disk and a failing disk each have their own status,
// and NERR_InvalidDatabase means a damaged file or one that is not an account database.
NET_API_STATUS StatusOfCurrentException(const std::string& path) noexcept;

}  // namespace netapi::embedded
