#pragma once

// Account, group and share names: how they compare, and which ones the database accepts.

#include <string>
#include <string_view>

#include "platform/netapi/netapi.h"

namespace netapi::embedded {

// The form names are compared in: every character in upper case, for all of Unicode, as
// Windows compares account names. Names that differ only in case fold to the same key.
std::string FoldedName(std::string_view name);

// NERR_Success, or why a new user may not have this name: NERR_BadUsername for a name that
// Windows refuses (empty, over 20 characters, forbidden characters, only dots and spaces),
// ERROR_INVALID_ACCOUNT_NAME for text that was mangled on its way here (invalid UTF-8, or the
// replacement character U+FFFD that conversions leave for invalid input).
NET_API_STATUS CheckUserName(std::string_view name);

// The same for global and local groups, which answer ERROR_INVALID_ACCOUNT_NAME for every
// refused name; a group name may have up to 256 characters.
NET_API_STATUS CheckGroupName(std::string_view name);

// The same for share names (up to 80 characters), which answer ERROR_INVALID_NAME.
NET_API_STATUS CheckShareName(std::string_view name);

// Number of characters (code points) in UTF-8 text; an invalid byte counts as one.
size_t CharacterCount(std::string_view text);

}  // namespace netapi::embedded
