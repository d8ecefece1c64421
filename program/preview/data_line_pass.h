#pragma once

// One pass over a pre-processed data file as the load reads it, for the passes that read the
// target instead of changing it (the preview, the verify): directives applied, the window's
// progress over the lines, and Ctrl-C or the Cancel button taken between lines.

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>

#include "program/datafiles/directive_state.h"
#include "program/datafiles/field_set.h"
#include "program/run/run_state.h"

namespace orvenda {

// A data line: its number, its fields and the directives in force. `valid` false: the line is
// invalid, and its first field holds the message a run logs for it.
using DataLineHandler = std::function<void(int32_t lineNumber, bool valid, const FieldSet& fields,
                                           const DirectiveState& directives)>;

// Hands each data line of `fileName` to `onLine`, in order. Raises a RunError with `cancelled`
// when the operator stops the pass.
void ForEachDataLine(FileKind kind, const std::string& fileName, const std::string& cancelled,
                     const DataLineHandler& onLine);

// `readFile(kind, fileName)` into `reports` for each file of `fileNames` that is named, in the
// load's order; the others stay as they are (no file name).
template <typename FileReport, typename ReadFile>
void ForEachNamedFile(const DataFileNames& fileNames, std::array<FileReport, 3>& reports,
                      ReadFile readFile) {
    for (const FileKind kind : kAllFileKinds) {
        const auto index = static_cast<std::size_t>(kind) - 1;
        if (fileNames[index].empty()) continue;
        reports[index] = readFile(kind, fileNames[index]);
    }
}

}  // namespace orvenda
