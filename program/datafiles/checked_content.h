#pragma once

// What pre-processing read of each kind's data file, kept for the load of the same run, which
// must read exactly those bytes.

#include <array>
#include <optional>
#include <string>

#include "program/datafiles/content_seal.h"
#include "program/run/run_state.h"

namespace orvenda {

// A data file as pre-processing read it, for the load of the same run.
struct CheckedFile {
    std::string fileName;
    ContentSeal seal;
    // Its fingerprint, once taken (FingerprintOfCheckedContent).
    std::string fingerprint;
};
// By kind, in the order of the kinds; empty for a kind without a checked file.
extern std::array<std::optional<CheckedFile>, 3> gCheckedFiles;

// Keeps the seal of the content that pre-processing checked in `fileName`, the file of `kind`.
void RememberCheckedContent(FileKind kind, const std::string& fileName, ContentSeal seal);

// The file checked for `kind` is now named `fileName`: the run moved it (rejects_file.h).
void RenameCheckedContent(FileKind kind, const std::string& fileName);

// Drops what was kept for `kind`: a run pre-processes every kind afresh.
void ForgetCheckedContent(FileKind kind);

// The seal of what pre-processing checked in `fileName` for `kind`. Raises a RunError when that
// file was not checked in this run, so that nothing unchecked is ever loaded.
const ContentSeal& CheckedContentOf(FileKind kind, const std::string& fileName);

// The fingerprint (content_seal.h) of what pre-processing checked for `kind`, which must have a
// checked file, for the load's journal. Taken on the first call, by reading the file again,
// which must still hold exactly the bytes checked (or the RunError of a changed file).
const std::string& FingerprintOfCheckedContent(FileKind kind);

// Takes the fingerprint of every checked file now. A load does so before its test and its
// confirmation, so that a file changed while the operator confirms stops the load at that
// file's turn, like any change the load finds, rather than before the files ahead of it.
void FingerprintCheckedContent();

}  // namespace orvenda
