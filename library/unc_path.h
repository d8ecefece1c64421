#pragma once

// Turning a UNC path (\\machine\share\rest) into the path on the machine itself, as
// CreateShare needs it.

#include <optional>
#include <string>
#include <string_view>

#include "platform/netapi/netapi.h"

namespace halvern {

struct UncPath {
    std::string_view machine;    // between the two leading backslashes and the next one
    std::string_view share;      // from there to the next backslash or the end
    std::string_view remainder;  // the rest, starting with its backslash; may be empty
};

// The parts of a path that begins with two backslashes; none for any other path.
std::optional<UncPath> SplitUncPath(std::string_view path);

// A share's local folder followed by the remainder of a UNC path, in the folder's own style:
// a POSIX folder (one that starts with '/') gets the remainder with '/' for each backslash.
std::string JoinLocalPath(std::string_view shareFolder, std::string_view remainder);

// Sets `localPath` to the path as the machine it names sees it: a path that does not begin
// with two backslashes unchanged, otherwise the named share's local folder followed by the
// remainder. Returns the share lookup's status, leaving `localPath` alone when it fails.
netapi::NET_API_STATUS UncToLocalPath(const char* path, std::string& localPath);

}  // namespace halvern
