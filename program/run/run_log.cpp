#include "program/run/run_log.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <string>

#include "platform/system/program_folder.h"
#include "program/run/local_time.h"
#include "program/run/run_error.h"
#include "program/run/run_state.h"
#include "program/run/two_column_line.h"

namespace orvenda {
namespace {

constexpr std::string_view kLineEnd = "\r\n";

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

// Writes `content` to the log with one open and close; `mode` is "wb" or "ab".
void WriteToLogFile(const char* mode, const std::string& content) {
    errno = 0;
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(gsLogFile.c_str(), mode));
    if (!file) throw SystemError("Cannot open the run log '" + gsLogFile + "'", errno);
    const bool written =
        std::fwrite(content.data(), 1, content.size(), file.get()) == content.size();
    const int writeError = errno;
    if (std::fclose(file.release()) != 0 || !written) {
        throw SystemError("Cannot write the run log '" + gsLogFile + "'",
                          written ? errno : writeError);
    }
}

}  // namespace

void OpenLog() {
    gsLogFile = platform::system::ProgramFolder() + "/" + kLogFileName;
    const std::string rule(25, '_');
    std::string header = rule + "mordanix Orvenda Log : " + FormatLocalTime("%d-%B-%Y") + rule;
    header += kLineEnd;
    header += kLineEnd;
    WriteToLogFile("wb", header);
}

void WriteLog(std::string_view text, std::optional<std::string_view> firstColumn) {
    if (gsLogFile.empty()) return;
    WriteToLogFile("ab", TwoColumnLine(firstColumn ? *firstColumn : FormatLocalTime("%X"), text));
}

}  // namespace orvenda
