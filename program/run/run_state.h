#pragma once

// The settings and results that the window, the run driver, the data-file passes and the
// account operations hand to one another during a run. One instance each, for the whole
// process; the names are the ones every part of the program uses.

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "program/datafiles/content_seal.h"
#include "program/run/load_tally.h"

namespace orvenda {

// The kind of a data file, which is also the order in which the files are processed.
enum class FileKind : int32_t { Group = 1, User = 2, Relationship = 3 };

inline constexpr FileKind kAllFileKinds[] = {FileKind::Group, FileKind::User,
                                             FileKind::Relationship};

// The data files of a run in the order of their kinds; an empty name: no file of that kind.
using DataFileNames = std::array<std::string, 3>;

// Run action (setting 4).
inline constexpr int32_t kActionAddIgnoreExisting = 1;
inline constexpr int32_t kActionAddUpdateExisting = 2;
inline constexpr int32_t kActionDelete = 3;

// Password option (setting 5).
inline constexpr int32_t kPasswordNone = 1;
inline constexpr int32_t kPasswordUserName = 2;
inline constexpr int32_t kPasswordRandom = 3;
// Random characters of every class, as long as the target asks (strong_password.h).
inline constexpr int32_t kPasswordStrong = 4;

enum class PreprocessResult : int32_t { Clean = 0, FormatErrors = 4 };
enum class LoadResult : int32_t { Applied = 0, Rejected = 2, Abandoned = 3 };
enum class RunResult : int32_t { Stopped = -1, Completed = 0, Rejected = 2, Abandoned = 3 };

// The format of batch --passwords-out: the password file's own, or chpasswd's.
enum class PasswordCopyFormat : int32_t { UserPass, Chpasswd };

extern int32_t glAction;
extern int32_t glPasswordOption;
extern bool giMustChange;
extern int32_t glGroupLines;
extern int32_t glUserLines;
extern int32_t glRelationshipLines;
extern std::string gsLogFile;
extern std::string gsPasswordFile;
// Batch --passwords-out: where a new load copies the passwords it records in the password
// file, in glPasswordCopyFormat; empty for no copy.
extern std::string gsPasswordCopyFile;
extern PasswordCopyFormat glPasswordCopyFormat;
extern std::string gsLastError;
extern int32_t glAbandonLine;
extern std::string gsServer;
extern bool gbCancel;
extern bool gbViewLog;
// Whether the latest run created its log: false from the start of OpenLog until the log's
// header is written, and so after a run that could not write a log at all.
extern bool gLogStarted;
// The load pauses for a second every 100 lines, to spare the target (cleared by batch
// --no-pause).
extern bool gbLoadPauses;
// The run resumes an interrupted load: its files (the run log, the password file) are appended
// to, not started afresh, and the lines the interrupted load finished are passed over.
extern bool gbResumed;
// A new load keeps the previous load's rejects files aside and each starts afresh at its first
// line; set, a run adds its lines to theirs (a resumed run finishing another).
extern bool gbAppendRejects;
// How long a load waits for a target that stopped answering before it tries it again (batch
// --dc-wait), in seconds.
extern int32_t glTargetWaitSeconds;
// The shortest password the target accepts, read once per run that makes strong passwords.
extern int32_t glTargetMinPasswordLength;
// What the last load made of each file's lines, by kind in the order of the kinds.
extern std::array<LoadTally, 3> gLoadTallies;

// A data file as pre-processing read it, for the load of the same run (checked_content.h).
struct CheckedFile {
    std::string fileName;
    ContentSeal seal;
    // Its fingerprint, once taken (FingerprintOfCheckedContent).
    std::string fingerprint;
};
// By kind, in the order of the kinds; empty for a kind without a checked file.
extern std::array<std::optional<CheckedFile>, 3> gCheckedFiles;

// The run's action adds accounts (leaving or updating the existing ones), rather than deleting.
inline bool IsAddAction() {
    return glAction == kActionAddIgnoreExisting || glAction == kActionAddUpdateExisting;
}

// The lines counter that pre-processing fills for a kind, and the progress display reads.
int32_t& LinesOfKind(FileKind kind);

}  // namespace orvenda
