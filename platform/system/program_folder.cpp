#include "platform/system/program_folder.h"

#include <unistd.h>

#include <filesystem>

#include "platform/system/user_folders.h"

namespace platform::system {
namespace {

std::optional<std::string>& FolderOverride() {
    static std::optional<std::string> folder;
    return folder;
}

std::optional<std::string>& StateFolderChoice() {
    static std::optional<std::string> folder;
    return folder;
}

bool IsBelowUsr(const std::string& folder) {
    return folder == "/usr" || folder.starts_with("/usr/");
}

}  // namespace

std::string ProgramFolder() {
    if (const auto& folder = FolderOverride()) return *folder;
    static const std::string executableFolder =
        std::filesystem::read_symlink("/proc/self/exe").parent_path().string();
    return executableFolder;
}

void SetProgramFolderForTesting(std::optional<std::string> folder) {
    FolderOverride() = std::move(folder);
}

std::string StateFolder() {
    if (const auto& folder = StateFolderChoice()) return *folder;
    std::string programFolder = ProgramFolder();
    // Installed system-wide, the program folder is not the operator's to write; below /usr it
    // is the package's, even for root, who could write it (and removing the package would
    // leave the run's files behind).
    if (!IsBelowUsr(programFolder) && ::access(programFolder.c_str(), W_OK | X_OK) == 0) {
        return programFolder;
    }
    if (const auto state = XdgBaseFolder("XDG_STATE_HOME", "/.local/state")) {
        return *state + "/orvenda";
    }
    return programFolder;
}

std::string PrepareStateFolder() {
    std::string folder = StateFolder();
    CreatePrivateFolders(folder);
    return folder;
}

void SetStateFolder(std::optional<std::string> folder) { StateFolderChoice() = std::move(folder); }

}  // namespace platform::system
