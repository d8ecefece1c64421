#pragma once

// Helpers to compare a run log byte for byte, with the time of day masked.

#include <string>
#include <string_view>

namespace orvenda::testing {

std::string ReadFileBytes(const std::string& path);

// The log at `path` with the time column of every time-stamped line replaced by "[time]";
// a first column that is not a time of day is left as it is, so the comparison fails.
std::string MaskedLog(const std::string& path);

// The header and empty line that start every log written today.
std::string LogHeader();
// A time-stamped line as MaskedLog shows it, and an indented line.
std::string TimedLine(std::string_view text);
std::string IndentedLine(std::string_view text);

}  // namespace orvenda::testing
