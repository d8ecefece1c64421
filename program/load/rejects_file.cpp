#include "program/load/rejects_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <filesystem>
#include <vector>

#include "program/accounts/halvern_binding.h"
#include "program/datafiles/checked_content.h"
#include "program/datafiles/data_format.h"
#include "program/run/kept_file.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

constexpr std::string_view kWhat = "rejects file";
constexpr std::string_view kLineEnd = "\r\n";
constexpr mode_t kRejectsMode = 0600;

const char* RejectsFileName(FileKind kind) {
    switch (kind) {
        case FileKind::Group:
            return "Orvenda.Rejects.Groups.txt";
        case FileKind::User:
            return "Orvenda.Rejects.Users.txt";
        case FileKind::Relationship:
            break;
    }
    return "Orvenda.Rejects.Relationships.txt";
}

std::string_view WordOf(RelationshipMode mode) {
    switch (mode) {
        case RelationshipMode::UserInGroups:
            return kDirectiveUserInGroups;
        case RelationshipMode::GroupHasUsers:
            return kDirectiveGroupHasUsers;
        case RelationshipMode::GroupInGroups:
            return kDirectiveGroupInGroups;
        case RelationshipMode::GroupHasGroups:
            break;
    }
    return kDirectiveGroupHasGroups;
}

std::string DirectiveLine(std::string_view word) {
    std::string line = "#";
    line.append(word).append(kLineEnd);
    return line;
}

std::string CommentLine(const std::string& text) { return "## " + text + std::string(kLineEnd); }

// A name as a comment may hold it: a line end in a file name would end the comment, and what
// follows it would be read as a data line.
std::string OnOneLine(std::string text) {
    std::replace(text.begin(), text.end(), '\r', ' ');
    std::replace(text.begin(), text.end(), '\n', ' ');
    return text;
}

std::vector<std::string_view> CutAtCommas(std::string_view line) {
    std::vector<std::string_view> pieces;
    for (;;) {
        const auto comma = line.find(kFieldSeparator);
        pieces.push_back(line.substr(0, comma));
        if (comma == std::string_view::npos) return pieces;
        line.remove_prefix(comma + 1);
    }
}

// The data line that an entry's comment ("## Line 12") names; nothing for any other line.
std::optional<int32_t> EntryLineNumber(std::string_view line) {
    constexpr std::string_view kEntryComment = "## Line ";
    if (!line.starts_with(kEntryComment)) return std::nullopt;
    line.remove_prefix(kEntryComment.size());
    int32_t number = 0;
    const auto [end, error] = std::from_chars(line.data(), line.data() + line.size(), number);
    if (error != std::errc{} ||
        line.substr(static_cast<std::size_t>(end - line.data())) != kLineEnd) {
        return std::nullopt;
    }
    return number;
}

struct EntriesCut {
    std::size_t at;  // where the first entry of a later line begins: its directives, if any
    bool entriesKept;
};

// Where the entries of the lines after `lineNumber` begin in a rejects file's `text`. Each
// entry is the directives it states, its comment with the line number, then the line.
EntriesCut CutAfterLine(std::string_view text, int32_t lineNumber) {
    std::size_t entryStart = 0;
    bool lineNext = false;
    bool entriesKept = false;
    for (std::size_t at = 0; at < text.size();) {
        const std::size_t end = std::min(text.find('\n', at), text.size() - 1) + 1;
        const std::string_view line = text.substr(at, end - at);
        if (lineNext) {
            lineNext = false;
            entriesKept = true;
            entryStart = end;
        } else if (const auto number = EntryLineNumber(line)) {
            if (*number > lineNumber) return {entryStart, entriesKept};
            lineNext = true;
        } else if (line.starts_with("##")) {
            entryStart = end;  // the heading
        }
        at = end;
    }
    return {text.size(), entriesKept};
}

// The kind whose data file in `fileNames` is the file at `path`, if any.
std::optional<FileKind> DataFileKindAt(const DataFileNames& fileNames, const std::string& path) {
    for (const FileKind kind : kAllFileKinds) {
        const std::string& name = fileNames[static_cast<std::size_t>(kind) - 1];
        std::error_code notThere;
        if (!name.empty() && std::filesystem::equivalent(name, path, notThere)) return kind;
    }
    return std::nullopt;
}

bool IsRegularFile(const std::string& path) {
    struct stat status {};
    return ::lstat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
}

}  // namespace

std::string RejectsFilePath(FileKind kind) {
    return (std::filesystem::path(gsLogFile).parent_path() / RejectsFileName(kind)).string();
}

void KeepEarlierRejectsFiles(DataFileNames& fileNames) {
    for (const FileKind kind : kAllFileKinds) {
        const std::string path = RejectsFilePath(kind);
        // Found before the move: a data file named by another path (relative, a link) as well.
        const std::optional<FileKind> loadedAs = DataFileKindAt(fileNames, path);
        const std::string kept = KeepEarlierFile(path, kWhat);
        if (!loadedAs || kept.empty()) continue;
        RenameCheckedContent(*loadedAs, kept);
        fileNames[static_cast<std::size_t>(*loadedAs) - 1] = kept;
    }
}

std::string RejectedPartOfLine(FileKind kind, std::string_view lineText,
                               const OperationResult& result) {
    if (kind != FileKind::Relationship) return std::string(lineText);
    const std::vector<std::string_view> pieces = CutAtCommas(lineText);
    // A relationship line's operation makes one call per related name, in the line's order;
    // the fields are cut at every comma, so each piece after the first is one related name.
    const auto failedCall = [](const CallOutcome& call) {
        return call.status != halvern::kSuccess;
    };
    const auto failures = std::ranges::count_if(result.calls, failedCall);
    if (pieces.size() != result.calls.size() + 1 || failures == 0 ||
        failures == std::ssize(result.calls)) {
        return std::string(lineText);
    }
    std::string part(pieces.front());
    for (std::size_t i = 0; i < result.calls.size(); ++i) {
        if (!failedCall(result.calls[i])) continue;
        part += kFieldSeparator;
        part += pieces[i + 1];
    }
    return part;
}

std::string RejectsNote() {
    if (gsLogFile.empty()) return {};
    std::string paths;
    for (const FileKind kind : kAllFileKinds) {
        const std::string path = RejectsFilePath(kind);
        if (!IsRegularFile(path)) continue;
        paths += (paths.empty() ? "'" : ", '") + path + "'";
    }
    if (paths.empty()) return {};
    return "\r\nInvalid or rejected lines, to fix and load again: " + paths;
}

RejectsFile::RejectsFile(FileKind kind, std::string dataFileName)
    : kind_(kind), dataFileName_(std::move(dataFileName)), path_(RejectsFilePath(kind)) {}

void RejectsFile::Open() {
    if (!gbAppendRejects) {
        file_.emplace(CreateFreshFile(path_, kRejectsMode, kWhat));
    } else {
        file_.emplace(OpenRegularFile(path_, O_WRONLY | O_APPEND | O_CREAT, kRejectsMode, kWhat));
        struct stat status {};
        // Copies of the operator's data, whatever mode the file was given since.
        if (::fchmod(file_->get(), kRejectsMode) != 0 || ::fstat(file_->get(), &status) != 0) {
            throw SystemError("Cannot open the " + std::string(kWhat) + " '" + path_ + "'", errno);
        }
        // Lines already there may have left other directives in force.
        if (status.st_size > 0) return;
    }
    WriteAll(*file_,
             CommentLine("Lines of '" + OnOneLine(dataFileName_) +
                         "' that were invalid or rejected, each after its line number there;"
                         " the run log says why."),
             path_, kWhat);
    inForce_ = DirectiveState{};
}

void RejectsFile::DropLinesAfter(int32_t lineNumber) {
    if (!IsRegularFile(path_)) return;
    const std::string text = ReadAll(OpenRegularFile(path_, O_RDONLY, 0, kWhat), path_, kWhat);
    const auto [at, entriesKept] = CutAfterLine(text, lineNumber);
    if (at == text.size()) return;
    if (!entriesKept) {
        file_.reset();
        if (::unlink(path_.c_str()) != 0) {
            throw SystemError("Cannot remove the " + std::string(kWhat) + " '" + path_ + "'",
                              errno);
        }
        return;
    }
    if (!file_) Open();
    if (::ftruncate(file_->get(), static_cast<off_t>(at)) != 0) {
        throw SystemError("Cannot cut back the " + std::string(kWhat) + " '" + path_ + "'", errno);
    }
}

std::string RejectsFile::DirectiveLines(const DirectiveState& directives) const {
    std::string lines;
    if (kind_ == FileKind::User) return lines;
    if (kind_ == FileKind::Relationship && (!inForce_ || inForce_->mode != directives.mode)) {
        lines += DirectiveLine(WordOf(directives.mode));
    }
    if (!inForce_ || inForce_->groupType != directives.groupType) {
        lines += DirectiveLine(directives.groupType == GroupType::Global ? kDirectiveGlobal
                                                                         : kDirectiveLocal);
    }
    return lines;
}

void RejectsFile::Write(int32_t lineNumber, std::string_view lineText,
                        const DirectiveState& directives) {
    if (!file_) Open();
    std::string text = DirectiveLines(directives);
    text += CommentLine("Line " + std::to_string(lineNumber));
    text += lineText;
    text += kLineEnd;
    WriteAll(*file_, text, path_, kWhat);
    inForce_ = directives;
}

}  // namespace orvenda
