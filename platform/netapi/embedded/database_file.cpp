/*
 * Picks the path of the account database from the environment and creates its file, private to the
 * user, before first use. File system failures leave EnsureDatabaseFile as DatabaseFileError,
 * which carries the errno along.
 */
#include "platform/netapi/embedded/database_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "platform/system/file_descriptor.h"
#include "platform/system/user_folders.h"

namespace netapi::embedded {
namespace {

using platform::system::FileDescriptor;

constexpr mode_t kFileMode = 0600;

std::string Environment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::string() : std::string(value);
}

[[noreturn]] void ThrowErrno(const std::string& what) {
    // errno is copied first, because the calls that build the message may change it.
    const int error = errno;
    throw DatabaseFileError(error, what + ": " + std::strerror(error));
}

}  // namespace

DatabaseFileError::DatabaseFileError(int error, const std::string& message)
    : std::runtime_error(message), error_(error) {}

std::optional<std::string> DatabasePath() {
    // Environment returns an empty string for an unset variable too, so a variable set to nothing
    // falls through to the default folders.
    if (std::string path = Environment("ORVENDA_SAM_DB"); !path.empty()) return path;
    if (auto data = platform::system::XdgBaseFolder("XDG_DATA_HOME", "/.local/share")) {
        return *data + "/orvenda/sam.db";
    }
    return std::nullopt;
}

void EnsureDatabaseFile(const std::string& path) {
    try {
        platform::system::CreatePrivateFolders(std::filesystem::path(path).parent_path());
    } catch (const std::system_error& error) {
        throw DatabaseFileError(error.code().value(), error.what());
    }
    // O_EXCL makes the existence test and the creation one step, so of two processes starting
    // together one creates the file and the other gets EEXIST.
    const FileDescriptor file(
        open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, kFileMode));
    if (file.get() < 0) {
        if (errno == EEXIST) return;
        ThrowErrno("cannot create the account database " + path);
    }
    // The umask can take bits from the mode given to open: 0277 would leave 0400. fchmod restores
    // 0600.
    if (fchmod(file.get(), kFileMode) != 0) ThrowErrno("cannot set the mode of " + path);
}

}  // namespace netapi::embedded
