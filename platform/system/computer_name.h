#pragma once

#include <string>

namespace platform::system {

// This computer's name, as GetComputerNameA gives it on the home platform: the host name up
// to its first dot.
std::string ComputerName();

}  // namespace platform::system
