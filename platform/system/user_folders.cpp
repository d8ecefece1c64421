#include "platform/system/user_folders.h"

#include <sys/stat.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace platform::system {
namespace {

constexpr mode_t kPrivateFolderMode = 0700;

[[noreturn]] void ThrowErrno(const std::string& what) {
    throw std::system_error(errno, std::generic_category(), what);
}

void CreateFolders(const std::filesystem::path& folder) {
    std::error_code unknown;  // then mkdir below tells what is wrong
    if (folder.empty() || std::filesystem::exists(folder, unknown)) return;
    CreateFolders(folder.parent_path());
    if (::mkdir(folder.c_str(), kPrivateFolderMode) != 0) {
        if (errno == EEXIST) return;  // another process was quicker
        ThrowErrno("cannot create the folder " + folder.string());
    }
    // The umask could otherwise leave the folder unusable.
    if (::chmod(folder.c_str(), kPrivateFolderMode) != 0) {
        ThrowErrno("cannot set the mode of " + folder.string());
    }
}

}  // namespace

std::optional<std::string> XdgBaseFolder(const char* variable, std::string_view homeRelative) {
    // The rules ignore a relative path: it would depend on the current folder.
    if (const char* base = std::getenv(variable); base != nullptr && base[0] == '/') return base;
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::string(home).append(homeRelative);
    }
    return std::nullopt;
}

void CreatePrivateFolders(const std::string& folder) { CreateFolders(folder); }

}  // namespace platform::system
