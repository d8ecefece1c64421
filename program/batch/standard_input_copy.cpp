/*
 * Saves standard input to a file in the state folder, so that an interrupted load can read the
 * same lines again. The run journal decides how long the copy lives: the destructor removes it
 * unless an unfinished load still names it, and RemoveCopiesOfAFinishedLoad removes a kept copy
 * once the journal is complete. MissingCopyRefusal words the reason why a resume cannot go on when
 * a copy has vanished.
 */
#include "program/batch/standard_input_copy.h"

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <exception>
#include <optional>
#include <string_view>

#include "platform/system/program_folder.h"
#include "program/batch/terminal_output.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda::batch {
namespace {

constexpr std::string_view kCopyPrefix = "Orvenda.Stdin.";
constexpr std::string_view kWhat = "copy of standard input";

// Goes by folder and name prefix alone. It guards the unlink in RemoveCopiesOfAFinishedLoad,
// because the journal can also name data files that are not copies, and those must stay.
bool IsCopyOfStandardInput(const std::string& path) {
    return path.starts_with(platform::system::StateFolder() + "/" + std::string(kCopyPrefix));
}

// The journal in the state folder, or why it cannot be read.
struct JournalRead {
    std::optional<RunJournal> journal;
    bool unreadable = false;
};

// Turns an exception into a flag, because the destructor reads the journal through here and must
// not throw.
JournalRead ReadJournal() {
    try {
        return {ReadRunJournal(), false};
    } catch (const std::exception&) {
        return {std::nullopt, true};
    }
}

// Whether the journal in the state folder is of a load that has not finished and reads `path`.
// A journal that cannot be read counts as one: the copy is kept rather than lost.
bool UnfinishedLoadReads(const std::string& path) {
    const JournalRead read = ReadJournal();
    if (read.unreadable) return true;
    // With no journal, or a finished one, no load is left that would read the copy again.
    if (!read.journal || read.journal->complete) return false;
    return std::ranges::any_of(read.journal->files,
                               [&path](const JournalFile& file) { return file.name == path; });
}

void CopyAll(int from, const FileDescriptor& to, const std::string& path) {
    std::array<char, 65536> buffer;
    for (;;) {
        // A pipe may deliver fewer bytes than asked for, so only the `got` bytes are written on; 0
        // is the end of the input.
        const ssize_t got = ::read(from, buffer.data(), buffer.size());
        if (got == 0) return;
        if (got < 0) {
            // A signal came before any byte was read, so nothing is lost by reading again.
            if (errno == EINTR) continue;
            throw SystemError("Cannot read standard input into '" + path + "'", errno);
        }
        WriteAll(to, std::string_view(buffer.data(), static_cast<std::size_t>(got)), path, kWhat);
    }
}

}  // namespace

StandardInputCopy::StandardInputCopy() {
    std::string pattern =
        platform::system::PrepareStateFolder() + "/" + std::string(kCopyPrefix) + "XXXXXX";
    // mkostemp makes the file with mode 0600 and a name no other run has.
    const FileDescriptor file(::mkostemp(pattern.data(), O_CLOEXEC));
    if (!file.valid()) {
        throw SystemError(
            "Cannot make a copy of standard input in '" + platform::system::StateFolder() + "'",
            errno);
    }
    // mkostemp has replaced the six X in place, so only now does `pattern` hold the file's real
    // name.
    path_ = pattern;
    // The destructor does not run for an object whose constructor throws, so a half-written copy
    // has to be removed here.
    try {
        CopyAll(STDIN_FILENO, file, path_);
    } catch (...) {
        ::unlink(path_.c_str());
        throw;
    }
}

StandardInputCopy::~StandardInputCopy() {
    if (UnfinishedLoadReads(path_)) {
        WriteText(STDERR_FILENO, "orvenda: standard input is kept in '" + path_ +
                                     "': the interrupted load reads it again when it is "
                                     "finished (--resume), which removes it.\n");
        return;
    }
    ::unlink(path_.c_str());
}

void RemoveCopiesOfAFinishedLoad() {
    const JournalRead read = ReadJournal();
    // An unreadable journal arrives here as no journal, and then nothing is deleted.
    if (!read.journal || !read.journal->complete) return;
    for (const JournalFile& file : read.journal->files) {
        if (IsCopyOfStandardInput(file.name)) ::unlink(file.name.c_str());
    }
}

std::string MissingCopyRefusal(const RunJournal& journal) {
    for (const FileKind kind : kAllFileKinds) {
        const std::string& name = journal.files[static_cast<std::size_t>(kind) - 1].name;
        // Passes over names that are not copies, and copies that still exist; the first missing
        // one is reported.
        if (!IsCopyOfStandardInput(name) || ::access(name.c_str(), F_OK) == 0) continue;
        return "the interrupted load read its " + std::string(FileKindName(kind)) +
               " from standard input, and the copy of it, '" + name +
               "', is gone, so --resume cannot finish it. Load the lines it had not loaded (the "
               "run log says where it stopped) as a new run.";
    }
    // Empty means that no copy is missing, so nothing here stands in the way of the resume.
    return {};
}

}  // namespace orvenda::batch
