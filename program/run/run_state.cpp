/*
 * Defines the global settings, counters and flags that the parts of a run share, with their values
 * before any run. RunDataLoad sets the first three, and RequestCancel and ConfirmCancel work
 * through gbCancel.
 */
#include "program/run/run_state.h"

namespace orvenda {

int32_t glAction = 0;
int32_t glPasswordOption = 0;
bool giMustChange = false;
int32_t glGroupLines = 0;
int32_t glUserLines = 0;
int32_t glRelationshipLines = 0;
std::string gsLogFile;
std::string gsPasswordFile;
std::string gsPasswordCopyFile;
PasswordCopyFormat glPasswordCopyFormat = PasswordCopyFormat::UserPass;
std::string gsLastError;
int32_t glAbandonLine = 0;
std::string gsServer;
bool gbCancel = false;
bool gbViewLog = false;
// OpenLog clears this first and sets it only once the log is ready, so it stays false when opening
// fails.
bool gLogStarted = false;
bool gbLoadPauses = true;
bool gbResumed = false;
bool gbAppendRejects = false;
int32_t glTargetWaitSeconds = 30;
int32_t glTargetMinPasswordLength = 0;
std::array<LoadTally, 3> gLoadTallies;

// Returns a reference, so a caller can store the count through it.
int32_t& LinesOfKind(FileKind kind) {
    switch (kind) {
        case FileKind::Group:
            return glGroupLines;
        case FileKind::User:
            return glUserLines;
        case FileKind::Relationship:
            break;
    }
    return glRelationshipLines;
}

}  // namespace orvenda
