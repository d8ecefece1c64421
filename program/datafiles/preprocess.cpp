/*
 * Scans one data file line by line without loading anything, logs what is malformed under its line
 * number and carries on to the end, so one pass reports it all. The reader advances the caller's
 * line count, the line's class picks the check, and the seal taken from the file at the end is
 * remembered under the file's kind.
 */
#include "program/datafiles/preprocess.h"

#include <string_view>

#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_file.h"
#include "program/datafiles/data_format.h"
#include "program/run/run_log.h"

namespace orvenda {
namespace {

void LogLineError(int32_t lineNumber, std::string_view message) {
    WriteLog("Line " + std::to_string(lineNumber) + ": " + std::string(message));
}

}  // namespace

PreprocessResult PreprocessFile(FileKind kind, const std::string& fileName, int32_t& lines,
                                int32_t& items, int32_t linesLoadedBefore) {
    // Comes before the return for an empty name, so a kind that has no file this time keeps
    // nothing from an earlier check.
    ForgetCheckedContent(kind);
    if (fileName.empty()) return PreprocessResult::Clean;

    WriteLog("Pre-processing " + fileName);
    lines = 0;
    items = 0;
    DataFile file(fileName);
    bool formatError = false;
    std::string_view line;
    while (ReadTrimmedLine(file, lines, line)) {
        if (file.lineTooLong()) {
            LogLineError(lines, LineTooLongMessage());
            formatError = true;
            continue;
        }
        switch (ClassifyLine(line)) {
            case LineClass::Blank:
            case LineClass::Comment:
                break;
            case LineClass::Directive:
                if (IsUnsupportedDirective(kind, line)) {
                    LogLineError(lines, "Unsupported directive - " + std::string(line));
                    formatError = true;
                }
                break;
            case LineClass::Data:
                if (line.find(kFieldSeparator) == std::string_view::npos) {
                    LogLineError(lines, "Invalid data - there is no field separator ','");
                    formatError = true;
                } else if (HoldsNul(line)) {
                    LogLineError(lines, kLineHoldsNulMessage);
                    formatError = true;
                } else if (lines > linesLoadedBefore) {
                    ++items;
                }
                break;
        }
    }
    RememberCheckedContent(kind, fileName, file.TakeSeal());
    return formatError ? PreprocessResult::FormatErrors : PreprocessResult::Clean;
}

}  // namespace orvenda
