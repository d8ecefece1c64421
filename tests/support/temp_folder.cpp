/*
 * Gives a test its own directory on disk and removes it afterwards. TempProgramFolder builds on
 * that by pointing the program's folder at the directory until it is destroyed.
 */
#include "tests/support/temp_folder.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

#include "platform/system/program_folder.h"
#include "program/run/run_state.h"

namespace orvenda::testing {

TempFolder::TempFolder() {
    std::string pattern = (std::filesystem::temp_directory_path() / "orvenda-test-XXXXXX").string();
    // mkdtemp writes the final name over the X characters, so it needs a writable buffer.
    if (mkdtemp(pattern.data()) == nullptr) throw std::runtime_error("mkdtemp failed");
    path_ = pattern;
}

TempFolder::~TempFolder() {
    std::error_code ignored;
    // A test may have taken permissions away, which would stop the removal. The error_code forms
    // keep the destructor from throwing on file system errors.
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add, ignored);
    std::filesystem::remove_all(path_, ignored);
}

std::string TempFolder::PathOf(std::string_view name) const {
    return path_ + "/" + std::string(name);
}

std::string TempFolder::WriteFile(std::string_view name, std::string_view content) const {
    const std::string path = PathOf(name);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(content.data(), static_cast<std::streamsize>(content.size()));
    if (!out) throw std::runtime_error("cannot write " + path);
    return path;
}

TempProgramFolder::TempProgramFolder() { platform::system::SetProgramFolderForTesting(path()); }

TempProgramFolder::~TempProgramFolder() {
    // This body runs before the base destructor, so the override is lifted while the folder still
    // exists.
    platform::system::SetProgramFolderForTesting(std::nullopt);
    gsLogFile.clear();
}

}  // namespace orvenda::testing
