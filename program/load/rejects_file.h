#pragma once

// The rejects files: beside the run log, one per kind of data file, the lines of that file
// that the run found invalid or that the target rejected, in the data-file format, each
// preceded by the directives in force at it. An operator fixes them there and loads the
// rejects file alone, with the same meaning as in the data file. Only the operator may read
// them (mode 0600): they are copies of the operator's data.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_descriptor.h"
#include "program/accounts/operation_result.h"
#include "program/datafiles/directive_state.h"
#include "program/run/run_state.h"

namespace orvenda {

using platform::system::FileDescriptor;

// "Orvenda.Rejects.Users.txt" and its kin, in the folder of the run log (gsLogFile).
std::string RejectsFilePath(FileKind kind);

// At the start of a new load: keeps the rejects files of the load before aside under a name
// with their date and time (kept_file.h), as the operator may have begun fixing them. One
// that is a data file of this load (the operator fixed it and loads it alone), read already by
// pre-processing, is then loaded from the name it was kept under, which `fileNames` gets.
// Raises a RunError naming a file that cannot be kept.
void KeepEarlierRejectsFiles(DataFileNames& fileNames);

// The line to write for a data line whose operation failed: the line as read, or of a
// relationship line that was partly applied only its item and the names whose change failed.
std::string RejectedPartOfLine(FileKind kind, std::string_view lineText,
                               const OperationResult& result);

// What the completion text adds when the run's rejects files exist: a line naming them.
std::string RejectsNote();

// The rejects file of one data file, created at its first line. Each line is handed to the
// system at once, so a killed run keeps every line it wrote. Under gbAppendRejects the lines
// go after those already in the file (the run a resumed one finishes), which is made the
// operator's alone again; otherwise the file starts afresh.
class RejectsFile {
  public:
    RejectsFile(FileKind kind, std::string dataFileName);
    RejectsFile(const RejectsFile&) = delete;
    RejectsFile& operator=(const RejectsFile&) = delete;

    // Writes line `lineNumber` of the data file, `lineText` as read, after a comment with its
    // number and the directives of `directives` that the file does not have in force yet.
    // Raises a RunError when it cannot.
    void Write(int32_t lineNumber, std::string_view lineText, const DirectiveState& directives);

    // Takes out what the interrupted run wrote for the lines after `lineNumber`: the resumed
    // load applies those lines again, and writes them again if they fail again. The file goes
    // when no line is left in it. Raises a RunError when it cannot.
    void DropLinesAfter(int32_t lineNumber);

  private:
    void Open();
    std::string DirectiveLines(const DirectiveState& directives) const;

    FileKind kind_;
    std::string dataFileName_;
    std::string path_;
    std::optional<FileDescriptor> file_;
    // The directives in force at the end of the file; unknown for a file appended to.
    std::optional<DirectiveState> inForce_;
};

}  // namespace orvenda
