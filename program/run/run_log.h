#pragma once

// The run log, "Orvenda.Log" in the state folder: a header, then one line per event. Every
// line is appended with its own open and close, so the file is complete at any moment. The
// log is a fresh file of mode 0644 for each run (a resumed run appends to it); a link, FIFO or
// folder in its place is refused, never followed or waited on.

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvenda {

inline constexpr const char* kLogFileName = "Orvenda.Log";

// Fresh: the log is started afresh with its header. Append: the lines go on at the end of the
// log of the interrupted load that the run resumes (a fresh log when there is none).
enum class LogStart { Fresh, Append };

// Starts the log and records its path in gsLogFile.
void OpenLog(LogStart start = LogStart::Fresh);

// Ends the log of the run that opened it: later lines go nowhere until the next OpenLog.
void CloseLog();

// Keeps the texts of the lines instead of writing them, in `lines`, until the next OpenLog or
// CloseLog: a preview reports what pre-processing found and leaves the last run's log alone.
void KeepLogInMemory(std::vector<std::string>& lines);

// Keeps each line as the log file would have it, time column and all, in `lines` instead of
// writing it, until the next OpenLog or CloseLog: a spread load's worker hands its lines to the
// run that writes the log.
void KeepFormattedLogInMemory(std::vector<std::string>& lines);

// Appends lines that KeepFormattedLogInMemory kept, as they are.
void WriteFormattedLog(const std::vector<std::string>& lines);

// Appends one line: the time of day in the first column, or `firstColumn` when given (the
// empty text makes an indented line), padded to the next 14-character zone, then `text`.
// Does nothing before the first OpenLog (or KeepLogInMemory).
void WriteLog(std::string_view text, std::optional<std::string_view> firstColumn = std::nullopt);

}  // namespace orvenda
