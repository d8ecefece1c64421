#pragma once

#include <string>

namespace orvenda {

// The current local date or time in a strftime format, in the process locale's words.
std::string FormatLocalTime(const char* format);

}  // namespace orvenda
