#pragma once

// The operator's own folders under the XDG base directory rules: where a program keeps its
// data or its state for this user, and creating them private to the user.

#include <optional>
#include <string>
#include <string_view>

namespace platform::system {

// The base folder that the environment variable `variable` names (XDG_DATA_HOME,
// XDG_STATE_HOME) when it holds an absolute path, else $HOME followed by `homeRelative`
// ("/.local/state"); none when neither is set. Read at every call.
std::optional<std::string> XdgBaseFolder(const char* variable, std::string_view homeRelative);

// Creates `folder` and the missing folders above it, each with mode 0700 whatever the umask;
// folders that exist are left as they are. Throws std::system_error whose text names the
// folder that could not be made.
void CreatePrivateFolders(const std::string& folder);

}  // namespace platform::system
