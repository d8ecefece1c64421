/*
 * Puts the export's texts on disk as new files and removes what it made when one of them fails. A
 * single table pairs file names with texts, and both the early check and the write loop walk it,
 * so they cover the same names. The check refuses before anything is written; the exclusive create
 * still holds if a file appears in between.
 */
#include "program/export/export_folder.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <exception>
#include <string_view>
#include <system_error>
#include <vector>

#include "platform/system/user_folders.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

// Data files to share, like the operator's own: readable by others as the umask allows.
constexpr mode_t kExportedFileMode = 0666;

constexpr const char* kWhat = "exported data file";

struct ExportedFile {
    const char* name;
    // A pointer to member, so the constant table fits whichever ExportText is passed:
    // `text.*file.text` picks the string.
    const std::string ExportText::*text;
};

constexpr ExportedFile kExportedFiles[] = {
    {kExportedGroupFile, &ExportText::groups},
    {kExportedUserFile, &ExportText::users},
    {kExportedRelationshipFile, &ExportText::relationships},
};

std::string PathIn(const std::string& folder, const char* name) { return folder + "/" + name; }

}  // namespace

void PrepareExportFolder(const std::string& folder) {
    try {
        platform::system::CreatePrivateFolders(folder);
    } catch (const std::system_error& error) {
        throw RunError("Cannot export into '" + folder + "': " + error.what() + ".");
    }
    for (const ExportedFile& file : kExportedFiles) {
        const std::string path = PathIn(folder, file.name);
        struct stat status {};
        // lstat does not follow links, so a symbolic link that points nowhere counts as an
        // existing file too.
        if (::lstat(path.c_str(), &status) == 0) {
            throw RunError("'" + path +
                           "' exists already, and an export never replaces a file. Move the "
                           "files groups.txt, users.txt and relationships.txt out of '" +
                           folder + "', or name another folder.");
        }
    }
}

void WriteExportFiles(const std::string& folder, const ExportText& text) {
    std::vector<std::string> written;
    try {
        for (const ExportedFile& file : kExportedFiles) {
            const std::string path = PathIn(folder, file.name);
            const FileDescriptor descriptor =
                OpenRegularFile(path, O_WRONLY | O_CREAT | O_EXCL, kExportedFileMode, kWhat);
            // Noted after the create and before the write: a half-written file gets removed, while
            // one that was there already fails the create and is left alone.
            written.push_back(path);
            WriteAll(descriptor, text.*file.text, path, kWhat);
            SyncToDisk(descriptor, path, kWhat);
        }
        // One sync covers all the new names, since they share the folder.
        SyncFolderOf(written.back(), kWhat);
    } catch (const std::exception&) {
        for (const std::string& path : written) ::unlink(path.c_str());
        throw;
    }
}

}  // namespace orvenda
