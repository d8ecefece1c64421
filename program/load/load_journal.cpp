/*
 * Keeps the journal of a data load, and the resume point read from an interrupted one.
 * SetLoadResumePoint comes first, the Refuse checks compare the resume point with the present
 * files and journal, and BeginLoadJournal copies its progress into a new journal that the Note
 * functions update. Questions about the earlier run are answered from gResumePoint, which those
 * updates leave alone. Once the target is lost, line and file progress stays frozen, while held
 * lines can still be noted.
 */
#include "program/load/load_journal.h"

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>
#include <utility>

#include "platform/system/program_folder.h"
#include "program/datafiles/checked_content.h"
#include "program/run/kept_file.h"
#include "program/run/run_error.h"
#include "program/run/run_log.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

// The interrupted load that the next load resumes, if any.
std::optional<RunJournal> gResumePoint;
// The journal of the load in progress, from BeginLoadJournal on.
std::optional<RunJournal> gLoadJournal;
// The load in progress lost its target: what it did from then on is left to a resume.
bool gTargetLost = false;

// A kind's value is one more than its index in the per-file arrays.
std::size_t IndexOf(FileKind kind) { return static_cast<std::size_t>(kind) - 1; }

std::string AbsoluteName(const std::string& name) {
    std::error_code noCurrentFolder;
    const std::filesystem::path path = std::filesystem::absolute(name, noCurrentFolder);
    // An absolute name still points to the same file when the resume starts in another folder; if
    // none can be built, the name is kept as given.
    return noCurrentFolder ? name : path.lexically_normal().string();
}

}  // namespace

void SetLoadResumePoint(std::optional<RunJournal> interrupted) {
    gbResumed = interrupted.has_value();
    // The rejects files of the interrupted load are added to as well.
    if (gbResumed) gbAppendRejects = true;
    gResumePoint = std::move(interrupted);
    // Until BeginLoadJournal makes a new journal, the Note functions change nothing in one.
    gLoadJournal.reset();
}

void RefuseChangedDataFiles() {
    if (!gResumePoint) return;
    for (const FileKind kind : kAllFileKinds) {
        const JournalFile& before = gResumePoint->files[IndexOf(kind)];
        const std::optional<CheckedFile>& now = gCheckedFiles[IndexOf(kind)];
        // Only a file that both loads have can be compared.
        if (before.name.empty() || !now) continue;
        std::string change;
        // The fingerprint is asked for only when the sizes agree, and is what catches an edit that
        // keeps the size.
        if (now->seal.byteCount() != before.size) {
            change = "it held " + std::to_string(before.size) + " bytes, now " +
                     std::to_string(now->seal.byteCount());
        } else if (FingerprintOfCheckedContent(kind) != before.fingerprint) {
            change = "its content differs, at the same size";
        } else {
            continue;
        }
        throw RunError("The " + std::string(FileKindName(kind)) + " '" + before.name +
                       "' has changed since the interrupted load (" + change +
                       "), so its lines no longer match the ones already loaded. Put the file back "
                       "as it was and resume again, or load the files as a new run without "
                       "--resume.");
    }
}

void KeepLogOfInterruptedLoad() {
    std::optional<RunJournal> journal;
    try {
        // Reads the journal on disk, not gResumePoint, so the log is kept even when the operator
        // does not resume. This has to happen before BeginLoadJournal saves over that record.
        journal = ReadRunJournal();
    } catch (const RunError&) {
        return;  // a journal that cannot be read records no load to resume
    }
    if (journal && !journal->complete) {
        KeepEarlierFile(platform::system::StateFolder() + "/" + kLogFileName, "run log");
    }
}

void RefuseReplacedJournal() {
    // Has to run before BeginLoadJournal, or this run's own save would look like another run's.
    if (gResumePoint && ReadRunJournal() != gResumePoint) {
        throw RunError("The run journal '" + RunJournalPath() +
                       "' was replaced by another run while this one waited for it to end. "
                       "Resume again if that run left a load unfinished.");
    }
}

std::string ResumePointText() {
    if (!gResumePoint) return {};
    for (const FileKind kind : kAllFileKinds) {
        const JournalFile& file = gResumePoint->files[IndexOf(kind)];
        if (file.name.empty() || file.loaded) continue;
        return "Resuming the interrupted data load after line " + std::to_string(file.linesLoaded) +
               " of " + file.name;
    }
    // Reached when each file was loaded whole but the load was not completed, for example with
    // lines still held.
    return "Resuming the interrupted data load after its last file";
}

void BeginLoadJournal(const DataFileNames& fileNames) {
    gTargetLost = false;
    RunJournal journal;
    journal.target = MainWindow().ReadTargetSettings();
    journal.action = glAction;
    journal.passwordOption = glPasswordOption;
    journal.mustChange = giMustChange;
    journal.server = gsServer;
    // A resume may settle only some of the held lines, so the awaited server is carried over along
    // with them.
    if (gResumePoint) journal.awaitedServer = gResumePoint->awaitedServer;
    for (const FileKind kind : kAllFileKinds) {
        const std::size_t index = IndexOf(kind);
        const std::optional<CheckedFile>& checked = gCheckedFiles[index];
        if (fileNames[index].empty() || !checked) continue;
        JournalFile& file = journal.files[index];
        file.name = AbsoluteName(fileNames[index]);
        file.size = checked->seal.byteCount();
        file.fingerprint = FingerprintOfCheckedContent(kind);
        file.lines = LinesOfKind(kind);
        if (gResumePoint) {
            // Without these copies, a load stopped again before its first line would lose the
            // earlier progress at the save below.
            file.linesLoaded = gResumePoint->files[index].linesLoaded;
            file.failures = gResumePoint->files[index].failures;
            file.loaded = gResumePoint->files[index].loaded;
            file.heldLines = gResumePoint->files[index].heldLines;
        }
    }
    gLoadJournal = std::move(journal);
    SaveLoadJournal();
}

int32_t LinesLoadedBefore(FileKind kind) {
    if (!gResumePoint) return 0;
    const JournalFile& file = gResumePoint->files[IndexOf(kind)];
    // The largest number puts each line of a file loaded whole before the resume point, however
    // long the file is.
    return file.loaded ? std::numeric_limits<int32_t>::max() : file.linesLoaded;
}

// Changes the journal in memory only. Lines noted since the last save are lost if the run dies,
// which is the gap that ServerThatMayHaveApplied covers.
void NoteLineLoaded(FileKind kind, int32_t lineNumber) {
    if (!gLoadJournal || gTargetLost) return;
    JournalFile& file = gLoadJournal->files[IndexOf(kind)];
    file.linesLoaded = std::max(file.linesLoaded, lineNumber);
    const int32_t before = gResumePoint ? gResumePoint->files[IndexOf(kind)].failures : 0;
    // The tallies cover this run alone, so the earlier failures are added: 3 before and 2 now give
    // 5. Working it out afresh each time keeps the earlier ones from being added twice.
    file.failures = before + gLoadTallies[IndexOf(kind)].Of(LineOutcome::Failed);
}

bool InterruptedPartHadFailures() {
    return gResumePoint && std::ranges::any_of(gResumePoint->files, [](const JournalFile& file) {
               return file.failures > 0;
           });
}

void NoteTargetLost() {
    if (gTargetLost) return;
    gTargetLost = true;
    SaveLoadJournal();
}

void NoteServerInUse(const std::string& server) {
    if (!gLoadJournal) return;
    gLoadJournal->server = server;
    SaveLoadJournal();
}

void NoteLineHeld(FileKind kind, int32_t lineNumber, const std::string& awaited) {
    if (!gLoadJournal) return;
    std::vector<int32_t>& held = gLoadJournal->files[IndexOf(kind)].heldLines;
    // The list stays sorted and free of duplicates because HeldBefore uses a binary search. Lines
    // can arrive out of order, as a recent line is held after later ones were applied: 7 put into
    // 3, 9 gives 3, 7, 9.
    const auto at = std::ranges::lower_bound(held, lineNumber);
    if (at != held.end() && *at == lineNumber) return;
    held.insert(at, lineNumber);
    gLoadJournal->awaitedServer = awaited;
    SaveLoadJournal();
}

void NoteLineSettled(FileKind kind, int32_t lineNumber) {
    if (!gLoadJournal) return;
    std::erase(gLoadJournal->files[IndexOf(kind)].heldLines, lineNumber);
    // The server is forgotten only when no file has a held line left, since CompleteLoadJournal
    // leaves the load open while one is named.
    if (std::ranges::all_of(gLoadJournal->files,
                            [](const JournalFile& file) { return file.heldLines.empty(); })) {
        gLoadJournal->awaitedServer.clear();
    }
    SaveLoadJournal();
}

bool HeldBefore(FileKind kind, int32_t lineNumber) {
    return gResumePoint &&
           std::ranges::binary_search(gResumePoint->files[IndexOf(kind)].heldLines, lineNumber);
}

std::string ServerThatMayHaveApplied(FileKind kind, int32_t lineNumber) {
    if (!gResumePoint) return {};
    // The file the interrupted load was in: the first of its files not loaded whole.
    const auto inProgress = std::ranges::find_if(gResumePoint->files, [](const JournalFile& file) {
        return !file.name.empty() && !file.loaded;
    });
    // When no file was in progress, the search ends past the last element, which equals no file's
    // address, so this returns as well.
    if (inProgress != &gResumePoint->files[IndexOf(kind)]) return {};
    const bool afterLastSave = lineNumber > inProgress->linesLoaded &&
                               lineNumber <= inProgress->linesLoaded + kLinesBetweenJournalSaves;
    return afterLastSave ? gResumePoint->server : "";
}

// Taken from the resume point, so settling one held line, which may clear the name in the new
// journal, does not change the server asked about the next.
std::string AwaitedController() { return gResumePoint ? gResumePoint->awaitedServer : ""; }

void NoteFileLoaded(FileKind kind) {
    if (!gLoadJournal || gTargetLost || gLoadJournal->files[IndexOf(kind)].name.empty()) return;
    gLoadJournal->files[IndexOf(kind)].loaded = true;
    SaveLoadJournal();
}

void SaveLoadJournal() {
    if (gLoadJournal) SaveRunJournal(*gLoadJournal);
}

void CompleteLoadJournal() {
    // Lines held back leave the load to resume, as a lost target does.
    if (!gLoadJournal || gTargetLost || !gLoadJournal->awaitedServer.empty()) return;
    // From here on KeepLogOfInterruptedLoad no longer finds a load to resume in this journal.
    gLoadJournal->complete = true;
    SaveLoadJournal();
}

}  // namespace orvenda
