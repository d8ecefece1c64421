/*
 * Turns system file calls into operations that either finish whole or raise a RunError carrying
 * the errno reason. OpenRegularFile is the gate for the files themselves: it checks what it has
 * opened through the descriptor, and CreateFreshFile and ReadFileIfThere build on it. ReplaceFile
 * chains CreateFreshFile, WriteAll, SyncToDisk, a rename and SyncFolderOf, and that order is what
 * makes the replacement last. No state is kept between calls; callers own the descriptors, and
 * AppendSaved's caller also keeps the saved length.
 */
#include "program/run/program_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>

#include "program/run/run_error.h"

namespace orvenda {
namespace {

// Called only once S_ISREG has failed, so whatever passes the four tests is a block or character
// device.
std::string_view KindOf(mode_t mode) {
    if (S_ISLNK(mode)) return "a symbolic link";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

[[noreturn]] void RefuseNonRegular(const std::string& path, mode_t mode, std::string_view what) {
    throw RunError("The " + std::string(what) + " '" + path + "' is " + std::string(KindOf(mode)) +
                   ", not a regular file. Remove it or move it away, then start again.");
}

// The failure to open `path`, explained by what is in its place when that is not a file.
[[noreturn]] void RefuseOpen(const std::string& path, int error, std::string_view what) {
    struct stat status {};
    // The open has already failed, so this lstat only picks the better message. It does not follow
    // links, so a link is reported as a link and not as its target. When lstat fails too, the
    // original `error` is reported.
    if (::lstat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        RefuseNonRegular(path, status.st_mode, what);
    }
    throw SystemError("Cannot open the " + std::string(what) + " '" + path + "'", error);
}

// "/a/b/run.log" gives "/a/b"; a bare "run.log" has no parent part, and "." stands in because
// open() rejects an empty path.
std::string FolderOf(const std::string& path) {
    const std::string folder = std::filesystem::path(path).parent_path().string();
    return folder.empty() ? "." : folder;
}

}  // namespace

FileDescriptor OpenRegularFile(const std::string& path, int flags, mode_t mode,
                               std::string_view what) {
    // With O_NOFOLLOW a link as the last component makes the open fail, and O_NONBLOCK lets the
    // open of a FIFO return at once instead of waiting for its other end. O_CLOEXEC keeps the
    // descriptor out of programs started later.
    FileDescriptor file(::open(path.c_str(), flags | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC, mode));
    if (!file.valid()) RefuseOpen(path, errno, what);
    struct stat status {};
    if (::fstat(file.get(), &status) != 0) {
        throw SystemError("Cannot open the " + std::string(what) + " '" + path + "'", errno);
    }
    // The check uses the open descriptor, not the path, so swapping the name after the open cannot
    // change what was checked. F_SETFL below replaces the status flags as a set, which is why
    // O_APPEND must be passed again while O_NONBLOCK drops out.
    if (!S_ISREG(status.st_mode)) RefuseNonRegular(path, status.st_mode, what);
    // Only a FIFO or a device would ever block; a regular file is written the usual way.
    if (::fcntl(file.get(), F_SETFL, flags & O_APPEND) != 0) {
        throw SystemError("Cannot open the " + std::string(what) + " '" + path + "'", errno);
    }
    return file;
}

FileDescriptor CreateFreshFile(const std::string& path, mode_t mode, std::string_view what) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) == 0) {
        if (!S_ISREG(status.st_mode)) RefuseNonRegular(path, status.st_mode, what);
        // ENOENT means the file vanished after the lstat, which is the wanted result anyway.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            throw SystemError("Cannot replace the " + std::string(what) + " '" + path + "'", errno);
        }
    }
    // O_EXCL makes the open fail if something took the name again after the unlink, so the
    // descriptor returned belongs to a file created here.
    FileDescriptor file = OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL, mode, what);
    // The umask may have narrowed the mode.
    if (::fchmod(file.get(), mode) != 0) {
        throw SystemError("Cannot set the mode of the " + std::string(what) + " '" + path + "'",
                          errno);
    }
    return file;
}

void WriteAll(const FileDescriptor& file, std::string_view text, const std::string& path,
              std::string_view what) {
    while (!text.empty()) {
        // A write may take only part of the text: if 4096 of 10000 bytes go out, the loop comes
        // back with the remaining 5904. Empty text makes no call at all.
        const ssize_t count = ::write(file.get(), text.data(), text.size());
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            // A count of zero sets no errno, so EIO stands in for the reason.
            throw SystemError("Cannot write the " + std::string(what) + " '" + path + "'",
                              count < 0 ? errno : EIO);
        }
        text.remove_prefix(static_cast<std::size_t>(count));
    }
}

void AppendSaved(const FileDescriptor& file, off_t& length, std::string_view text,
                 const std::string& path, std::string_view what) {
    try {
        WriteAll(file, text, path, what);
        SyncToDisk(file, path, what);
    } catch (const RunError&) {
        // The failure that stops the run is the first one: the cut may fail as well on a
        // failing disk.
        if (::ftruncate(file.get(), length) == 0) ::lseek(file.get(), length, SEEK_SET);
        throw;
    }
    // Reached only after the sync, so `length` never counts bytes that may not be on disk.
    length += static_cast<off_t>(text.size());
}

std::string ReadAll(const FileDescriptor& file, const std::string& path, std::string_view what) {
    std::string text;
    char buffer[16384];
    for (;;) {
        const ssize_t count =
            ::pread(file.get(), buffer, sizeof buffer, static_cast<off_t>(text.size()));
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            throw SystemError("Cannot read the " + std::string(what) + " '" + path + "'", errno);
        }
        if (count == 0) return text;
        text.append(buffer, static_cast<std::size_t>(count));
    }
}

std::optional<std::string> ReadFileIfThere(const std::string& path, std::string_view what) {
    // Only ENOENT counts as absence. Other access errors go on to the open, which reports its own
    // failure.
    if (::access(path.c_str(), F_OK) != 0 && errno == ENOENT) return std::nullopt;
    const FileDescriptor file = OpenRegularFile(path, O_RDONLY, 0, what);
    return ReadAll(file, path, what);
}

void SyncToDisk(const FileDescriptor& file, const std::string& path, std::string_view what) {
    if (::fdatasync(file.get()) != 0) {
        throw SystemError("Cannot save the " + std::string(what) + " '" + path + "' to disk",
                          errno);
    }
}

void SyncFolderOf(const std::string& path, std::string_view what) {
    // A folder's entries are saved by syncing the folder itself, and a read-only descriptor is
    // enough for that.
    const FileDescriptor folder(::open(FolderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!folder.valid() || ::fsync(folder.get()) != 0) {
        throw SystemError(
            "Cannot save the name of the " + std::string(what) + " '" + path + "' to disk", errno);
    }
}

void ReplaceFile(const std::string& path, std::string_view text, mode_t mode,
                 std::string_view what) {
    // Being in the same folder keeps the copy on the same file system, which rename needs. A copy
    // left by an earlier crash is replaced by CreateFreshFile.
    const std::string aside = path + ".new";
    {
        const FileDescriptor file = CreateFreshFile(aside, mode, what);
        try {
            WriteAll(file, text, aside, what);
            SyncToDisk(file, aside, what);
        } catch (const RunError&) {
            // A copy that cannot be written whole (a full disk) is not left beside the file.
            ::unlink(aside.c_str());
            throw;
        }
    }
    // The content is already on disk here; renaming first could leave the name pointing at an
    // incomplete file after a crash.
    if (std::rename(aside.c_str(), path.c_str()) != 0) {
        throw SystemError("Cannot replace the " + std::string(what) + " '" + path + "'", errno);
    }
    SyncFolderOf(path, what);
}

}  // namespace orvenda
