#include "program/run/run_log.h"

#include <fcntl.h>
#include <unistd.h>

#include <string>

#include "platform/system/program_folder.h"
#include "program/run/local_time.h"
#include "program/run/program_file.h"
#include "program/run/run_state.h"
#include "program/run/two_column_line.h"

namespace orvenda {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
constexpr std::string_view kWhat = "run log";
// Anyone may read the log; only the operator who runs the program writes it.
constexpr mode_t kLogMode = 0644;

// Where the lines go instead of the file, while a preview keeps them.
std::vector<std::string>* gMemoryLog = nullptr;
// Where the lines go, formatted, while a spread load's worker keeps them.
std::vector<std::string>* gFormattedMemoryLog = nullptr;

void AppendToLogFile(std::string_view lines) {
    const FileDescriptor file =
        OpenRegularFile(gsLogFile, O_WRONLY | O_APPEND | O_CREAT, kLogMode, kWhat);
    WriteAll(file, lines, gsLogFile, kWhat);
}

}  // namespace

void OpenLog(LogStart start) {
    gMemoryLog = nullptr;
    gFormattedMemoryLog = nullptr;
    gLogStarted = false;
    gsLogFile = platform::system::StateFolder() + "/" + kLogFileName;
    if (start == LogStart::Append && ::access(gsLogFile.c_str(), F_OK) == 0) {
        // Refuses a link or anything else in the log's place, as a fresh log does.
        OpenRegularFile(gsLogFile, O_WRONLY | O_APPEND, kLogMode, kWhat);
        gLogStarted = true;
        return;
    }
    const std::string rule(25, '_');
    std::string header = rule + "mordanix Orvenda Log : " + FormatLocalTime("%d-%B-%Y") + rule;
    header += kLineEnd;
    header += kLineEnd;
    WriteAll(CreateFreshFile(gsLogFile, kLogMode, kWhat), header, gsLogFile, kWhat);
    gLogStarted = true;
}

void CloseLog() {
    gMemoryLog = nullptr;
    gFormattedMemoryLog = nullptr;
    gsLogFile.clear();
}

void KeepLogInMemory(std::vector<std::string>& lines) {
    CloseLog();
    gMemoryLog = &lines;
}

void WriteLog(std::string_view text, std::optional<std::string_view> firstColumn) {
    if (gMemoryLog != nullptr) {
        gMemoryLog->emplace_back(text);
        return;
    }
    if (gFormattedMemoryLog == nullptr && gsLogFile.empty()) return;
    std::string line = TwoColumnLine(firstColumn ? *firstColumn : FormatLocalTime("%X"), text);
    if (gFormattedMemoryLog != nullptr) {
        gFormattedMemoryLog->push_back(std::move(line));
    } else {
        AppendToLogFile(line);
    }
}

void KeepFormattedLogInMemory(std::vector<std::string>& lines) {
    CloseLog();
    gFormattedMemoryLog = &lines;
}

void WriteFormattedLog(const std::vector<std::string>& lines) {
    if (gsLogFile.empty() || lines.empty()) return;
    std::string text;
    for (const std::string& line : lines) text += line;
    AppendToLogFile(text);
}

}  // namespace orvenda
