#pragma once

// The run journal, "Orvenda.Journal" beside the run log: what a load was started with and how
// far it got, so that a load that was cancelled, killed or stopped half-way can be finished
// later (orvenda --resume). It is replaced whole each time it is saved (written aside, saved to
// disk, renamed into place), so a crash at any moment leaves the last saved one intact.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {

inline constexpr const char* kJournalFileName = "Orvenda.Journal";

// One data file of the journalled load. An empty name: no file of that kind.
struct JournalFile {
    std::string name;         // absolute, so that a later run finds it from any folder
    std::uint64_t size = 0;   // bytes, as pre-processing read them
    std::string fingerprint;  // ContentSeal::Fingerprint() of those bytes
    int32_t lines = 0;        // the file's lines, as pre-processing counted them
    int32_t linesLoaded = 0;  // every line up to this one was applied (or passed over)
    int32_t failures = 0;     // of those, the lines that were invalid or rejected
    bool loaded = false;      // the whole file was applied
    // Lines, among those up to linesLoaded, whose outcome waits for the awaited controller.
    std::vector<int32_t> heldLines;

    bool operator==(const JournalFile&) const = default;
};

struct RunJournal {
    TargetSettings target;
    int32_t action = kActionAddIgnoreExisting;
    int32_t passwordOption = kPasswordNone;
    bool mustChange = true;
    std::string server;                // the server the load was applying its lines on
    std::string awaitedServer;         // the controller that died, which the held lines wait for
    std::array<JournalFile, 3> files;  // by kind, in the order of the kinds
    bool complete = false;             // the load went through to its end

    bool operator==(const RunJournal&) const = default;
};

// "group file", "user file" or "relationship file", as the journal and its messages name it.
std::string_view FileKindName(FileKind kind);

// The data files of the journalled load, in the order of their kinds.
DataFileNames FileNamesOf(const RunJournal& journal);

// The journal's path in the state folder.
std::string RunJournalPath();

// The journal in the state folder; nothing when there is none. Raises a RunError that says
// what to do when it cannot be read or is not a journal: any damage (a line lost or changed,
// a value out of range, the file cut short) fails the digest written as its last line, and
// every setting must be there.
std::optional<RunJournal> ReadRunJournal();

// Replaces the journal in the state folder with `journal`, atomically and saved to disk, only
// readable by its owner (it names the run's files and target). Raises a RunError when it cannot.
void SaveRunJournal(const RunJournal& journal);

}  // namespace orvenda
