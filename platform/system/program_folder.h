#pragma once

#include <optional>
#include <string>

namespace platform::system {

// The folder that holds the running executable, without a trailing slash. The help file lives
// there.
std::string ProgramFolder();

// Lets tests keep the program's files out of the build tree; std::nullopt restores the real
// folder. The product never calls it.
void SetProgramFolderForTesting(std::optional<std::string> folder);

// Where a run keeps its files (the run log, the password files) and takes its lock, without a
// trailing slash: the folder SetStateFolder named; else the program folder when this user
// can write it and it is not below /usr (where the package installs it); else the user's state folder, $XDG_STATE_HOME/orvenda (normally
// ~/.local/state/orvenda), or the program folder all the same when no home is known.
// Decided at every call, so that it follows the program folder of a test.
std::string StateFolder();

// StateFolder(), created first with mode 0700 (and the folders above it) when it is missing.
// Throws std::system_error naming the folder that could not be made.
std::string PrepareStateFolder();

// Sends the run's files to `folder` (batch mode's --log-dir); std::nullopt restores the
// choice above.
void SetStateFolder(std::optional<std::string> folder);

}  // namespace platform::system
