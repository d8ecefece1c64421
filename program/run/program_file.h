#pragma once

// The files a run writes in its state folder (the run log, the password file). Anyone who can
// write that folder could put a link, a FIFO or a folder in their place: these functions never
// follow a link, never wait on a FIFO and never write to anything but a regular file, and each
// failure raises a RunError that names the file, `what` ("run log") saying which it is.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_descriptor.h"

namespace orvenda {

using platform::system::FileDescriptor;

// Opens the regular file at `path` with `flags` (O_NOFOLLOW and O_NONBLOCK are added), or
// raises a RunError: a clear refusal when something else is in its place.
FileDescriptor OpenRegularFile(const std::string& path, int flags, mode_t mode,
                               std::string_view what);

// A new file at `path` with exactly `mode`, whatever the umask, replacing a regular file that
// was there; nothing of an earlier file (owner, mode, links) survives.
FileDescriptor CreateFreshFile(const std::string& path, mode_t mode, std::string_view what);

// Writes all of `text`, or raises a RunError with the system's reason.
void WriteAll(const FileDescriptor& file, std::string_view text, const std::string& path,
              std::string_view what);

// Appends `text` to `file`, whose first `length` bytes are written and saved, and saves it to
// disk, `length` then counting it; or raises a RunError with the system's reason, the file cut
// back to `length` so that no text is left half-written.
void AppendSaved(const FileDescriptor& file, off_t& length, std::string_view text,
                 const std::string& path, std::string_view what);

// The whole content of `file`, read from its start (its offset is left where it was), or
// raises a RunError with the system's reason.
std::string ReadAll(const FileDescriptor& file, const std::string& path, std::string_view what);

// The whole content of the regular file at `path`; nothing when there is no such file.
std::optional<std::string> ReadFileIfThere(const std::string& path, std::string_view what);

// Makes what was written to `file` last through a crash of the system.
void SyncToDisk(const FileDescriptor& file, const std::string& path, std::string_view what);

// Makes the names in the folder of `path` (a file created, renamed) last through a crash.
void SyncFolderOf(const std::string& path, std::string_view what);

// Replaces the file at `path` with `text` and exactly `mode`: written aside (`path` + ".new"),
// saved to disk, renamed into place and the rename saved, so a crash at any moment leaves the
// old file or the new one whole.
void ReplaceFile(const std::string& path, std::string_view text, mode_t mode,
                 std::string_view what);

}  // namespace orvenda
