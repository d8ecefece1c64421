#pragma once

// Starting another program, as the home platform starts Notepad or the system-information
// program: in its own process, not waited for.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace platform::system {

// Starts the program `command[0]` (looked up in PATH when it has no slash) with the rest of
// `command` as its arguments, each passed as it is: no shell ever reads them. Returns at once,
// with nothing when the program started, or the reason it could not be started.
std::optional<std::string> StartProgram(const std::vector<std::string>& command);

using ProgramStarter = std::function<std::optional<std::string>(const std::vector<std::string>&)>;

// Replaces the real start with `starter`, so that tests see what would be started and choose
// whether it starts; an empty function restores the real start. The product never calls it.
void SetProgramStarterForTesting(ProgramStarter starter);

}  // namespace platform::system
