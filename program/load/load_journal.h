#pragma once

// The journal of the load in progress, kept in memory line by line and saved beside the run
// log at every pause, at the end of each file and when the load stops, so that an interrupted
// load can be resumed from the first line it had not finished.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "program/load/run_journal.h"
#include "program/run/run_state.h"

namespace orvenda {

// Makes the next load resume `interrupted` (its settings and how far each file got); nothing
// makes it a fresh load. Also sets gbResumed.
void SetLoadResumePoint(std::optional<RunJournal> interrupted);

// Before a run other than a resume starts the run log afresh: while the journal records an
// interrupted load, keeps the log there aside (kept_file.h), so that no check or declined run
// made before the resume takes away the interrupted load's log. Raises a RunError when it
// cannot.
void KeepLogOfInterruptedLoad();

// Raises a RunError when the journal in the state folder is no longer the one being resumed:
// another run replaced it before this one had the state folder's lock.
void RefuseReplacedJournal();

// The run log's line that says where the resumed load takes up; empty in a fresh load.
std::string ResumePointText();

// Raises a RunError, saying which file changed and what to do, when a data file of the load
// being resumed no longer holds what the interrupted load read. Nothing in a fresh load.
void RefuseChangedDataFiles();

// Begins the journal of the load of `fileNames` with the run's settings and the seals of what
// pre-processing checked, and saves it.
void BeginLoadJournal(const DataFileNames& fileNames);

// The lines of `kind`'s file that the interrupted load had finished, which this one passes
// over (applying only their directives); 0 in a fresh load. After a kill the journal is the
// one of the last pause, so the lines after it are applied again. That is harmless: an add
// finds the account made and leaves it (add-ignore) or writes the same values (add-update,
// which never changes an existing user's password), a delete finds it gone, a membership
// finds itself there; nothing is made twice or lost.
int32_t LinesLoadedBefore(FileKind kind);

// Every line of `kind`'s file up to `lineNumber` is done, with the failures that the load's
// tally (gLoadTallies) has counted in it so far. Kept in memory only.
void NoteLineLoaded(FileKind kind, int32_t lineNumber);

// Whether the interrupted load that this one resumes had lines invalid or rejected in what it
// finished: the resumed load then ends as one with rejected lines, whatever its own part did.
bool InterruptedPartHadFailures();

// The target could not be reached for a line: from it on nothing more counts as done, so
// that --resume takes the load up there once the target is back (lines that went through
// after it are applied again, which is harmless, as above). Saved.
void NoteTargetLost();

// The load goes on on `server`, another controller of the domain; saved.
void NoteServerInUse(const std::string& server);

// Line `lineNumber` of `kind`'s file waits, unconfirmed, for `awaited`, the controller that
// died; saved. The journal stays open for --resume to settle it.
void NoteLineHeld(FileKind kind, int32_t lineNumber, const std::string& awaited);

// A line that the interrupted load held back is settled; saved.
void NoteLineSettled(FileKind kind, int32_t lineNumber);

// Whether the interrupted load that this one resumes held back line `lineNumber` of `kind`'s
// file, and the controller those lines wait for (empty when none).
bool HeldBefore(FileKind kind, int32_t lineNumber);
std::string AwaitedController();

// The load saves its journal at least this often, in lines.
inline constexpr int32_t kLinesBetweenJournalSaves = 100;

// The server the interrupted load was applying its lines on, when line `lineNumber` of `kind`'s
// file is one that it may have applied after its journal's last save; empty otherwise.
std::string ServerThatMayHaveApplied(FileKind kind, int32_t lineNumber);

// `kind`'s file is done, whole, unless the target was lost; saved.
void NoteFileLoaded(FileKind kind);

// Saves the journal as it stands (nothing before BeginLoadJournal).
void SaveLoadJournal();

// Saves the journal marked complete: there is nothing left to resume (unless the target was
// lost, which leaves the load to resume).
void CompleteLoadJournal();

}  // namespace orvenda
