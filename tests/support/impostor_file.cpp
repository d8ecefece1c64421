/*
 * Keeps a table, built on first use, of three things that are not regular files, each with a
 * function that creates it at a given path.
 */
#include "tests/support/impostor_file.h"

#include <sys/stat.h>

#include <filesystem>
#include <stdexcept>

namespace orvenda::testing {

const std::vector<ImpostorFile>& ImpostorFiles() {
    static const std::vector<ImpostorFile> impostors = {
        {"Symlink", "a symbolic link",
         [](const std::string& path, const std::string& victim) {
             std::filesystem::create_symlink(victim, path);
         }},
        {"Fifo", "a FIFO",
         [](const std::string& path, const std::string&) {
             // mkfifo reports failure only by its result, so the throw makes it as visible as an
             // error from the filesystem calls.
             if (::mkfifo(path.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
         }},
        {"Folder", "a folder",
         [](const std::string& path, const std::string&) {
             std::filesystem::create_directory(path);
         }},
    };
    return impostors;
}

}  // namespace orvenda::testing
