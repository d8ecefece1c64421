#include "platform/system/program_folder.h"

#include <filesystem>

namespace platform::system {
namespace {

std::optional<std::string>& FolderOverride() {
    static std::optional<std::string> folder;
    return folder;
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

}  // namespace platform::system
