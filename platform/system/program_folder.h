#pragma once

#include <optional>
#include <string>

namespace platform::system {

// The folder that holds the running executable, without a trailing slash. The run log and
// the generated-password file live there.
std::string ProgramFolder();

// Lets tests keep the program's files out of the build tree; std::nullopt restores the real
// folder. The product never calls it.
void SetProgramFolderForTesting(std::optional<std::string> folder);

}  // namespace platform::system
