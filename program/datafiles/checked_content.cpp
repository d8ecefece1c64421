/*
 * Keeps one slot per kind of data file with the name and seal of what was checked, so that the
 * load can ask for the seal by file name. Remembering fills a slot, renaming keeps its seal under
 * the new name, and forgetting empties it.
 */
#include "program/datafiles/checked_content.h"

#include <optional>
#include <utility>

#include "program/datafiles/data_file.h"
#include "program/run/run_error.h"

namespace orvenda {

std::array<std::optional<CheckedFile>, 3> gCheckedFiles;

namespace {

std::optional<CheckedFile>& CheckedFileOf(FileKind kind) {
    // Kinds count from 1, so kind 1 has slot 0 and kind 3 has slot 2.
    return gCheckedFiles[static_cast<std::size_t>(kind) - 1];
}

}  // namespace

void RememberCheckedContent(FileKind kind, const std::string& fileName, ContentSeal seal) {
    // The empty fingerprint drops one taken of earlier content.
    CheckedFileOf(kind) = CheckedFile{fileName, std::move(seal), {}};
}

void RenameCheckedContent(FileKind kind, const std::string& fileName) {
    if (CheckedFileOf(kind)) CheckedFileOf(kind)->fileName = fileName;
}

void ForgetCheckedContent(FileKind kind) { CheckedFileOf(kind).reset(); }

const ContentSeal& CheckedContentOf(FileKind kind, const std::string& fileName) {
    const std::optional<CheckedFile>& checked = CheckedFileOf(kind);
    if (!checked || checked->fileName != fileName) {
        throw RunError("Data file '" + fileName + "' was not checked before loading.");
    }
    return checked->seal;
}

const std::string& FingerprintOfCheckedContent(FileKind kind) {
    // An empty slot makes value() throw std::bad_optional_access.
    CheckedFile& checked = CheckedFileOf(kind).value();
    if (checked.fingerprint.empty()) {
        checked.fingerprint = DataFile::FingerprintOf(checked.fileName, checked.seal);
    }
    return checked.fingerprint;
}

void FingerprintCheckedContent() {
    for (const FileKind kind : kAllFileKinds) {
        if (CheckedFileOf(kind)) FingerprintOfCheckedContent(kind);
    }
}

}  // namespace orvenda
