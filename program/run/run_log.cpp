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

}  // namespace

void OpenLog(LogStart start) {
    gMemoryLog = nullptr;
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
    if (gsLogFile.empty()) return;
    const FileDescriptor file =
        OpenRegularFile(gsLogFile, O_WRONLY | O_APPEND | O_CREAT, kLogMode, kWhat);
    WriteAll(file, TwoColumnLine(firstColumn ? *firstColumn : FormatLocalTime("%X"), text),
             gsLogFile, kWhat);
}

}  // namespace orvenda
