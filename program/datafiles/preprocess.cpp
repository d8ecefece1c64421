#include "program/datafiles/preprocess.h"

#include <string_view>

#include "program/datafiles/data_file.h"
#include "program/datafiles/data_format.h"
#include "program/run/run_log.h"

namespace orvenda {

PreprocessResult PreprocessFile(FileKind kind, const std::string& fileName, int32_t& lines,
                                int32_t& items) {
    if (fileName.empty()) return PreprocessResult::Clean;

    WriteLog("Pre-processing " + fileName);
    lines = 0;
    items = 0;
    DataFile file(fileName);
    bool formatError = false;
    std::string_view line;
    while (ReadTrimmedLine(file, lines, line)) {
        switch (ClassifyLine(line)) {
            case LineClass::Blank:
            case LineClass::Comment:
                break;
            case LineClass::Directive:
                if (IsUnsupportedDirective(kind, line)) {
                    WriteLog("Line " + std::to_string(lines) + ": Unsupported directive - " +
                             std::string(line));
                    formatError = true;
                }
                break;
            case LineClass::Data:
                if (line.find(kFieldSeparator) == std::string_view::npos) {
                    WriteLog("Line " + std::to_string(lines) +
                             ": Invalid data - there is no field separator ','");
                    formatError = true;
                } else {
                    ++items;
                }
                break;
        }
    }
    return formatError ? PreprocessResult::FormatErrors : PreprocessResult::Clean;
}

}  // namespace orvenda
