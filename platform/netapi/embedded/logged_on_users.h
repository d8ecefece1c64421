#pragma once

// Who is logged on to this computer, from the utmp file.

#include <string>
#include <vector>

namespace netapi::embedded {

// The names of the users with a login session (USER_PROCESS records) in the utmp file at
// `utmpPath`, each once, in the order of their first session. None when the file cannot be read.
std::vector<std::string> LoggedOnUsers(const char* utmpPath);

}  // namespace netapi::embedded
