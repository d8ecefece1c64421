#pragma once

// Helpers to compare a run log byte for byte, with the time of day masked.

#include <cstdint>
#include <map>
#include <set>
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

// The numbers of the lines that a run's log says failed, by the file they are in (as its
// "Loading" line names it): "Line N:" for an invalid line, "occurred on line N" for a rejected
// one. Files without a failed line are left out.
std::map<std::string, std::set<int32_t>> FailedLinesOfLog(const std::string& log);

}  // namespace orvenda::testing
