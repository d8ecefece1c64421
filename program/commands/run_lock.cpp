/*
 * Keeps a state folder to one run at a time: the folder is made, then locked, and a failure at
 * either step becomes an error text that LockForCommand shows before it returns null.
 */
#include "program/commands/run_lock.h"

#include <string>
#include <system_error>

#include "platform/system/program_folder.h"
#include "program/run/run_error.h"
#include "program/run/run_state.h"
#include "program/run/run_window.h"

namespace orvenda {
namespace {

namespace sys = platform::system;

std::string OtherRun(pid_t holder) {
    // Without a positive process id the holder stays unnamed; id 412 with the name orvenda gives
    // "Another Orvenda run (process 412, orvenda)".
    if (holder <= 0) return "Another Orvenda run";
    const std::string name = sys::ProcessName(holder);
    return "Another Orvenda run (process " + std::to_string(holder) +
           (name.empty() ? "" : ", " + name) + ")";
}

std::string PreparedStateFolder() {
    try {
        return sys::PrepareStateFolder();
    } catch (const std::system_error& error) {
        throw SystemError("Cannot create the folder '" + sys::StateFolder() +
                              "' for the run log and the password file",
                          error.code().value());
    }
}

}  // namespace

RunLock::RunLock() : RunLock(PreparedStateFolder()) {}

// The try stands before the initializer list so that it also covers the construction of lock_; a
// try inside the body would miss a system_error raised there.
RunLock::RunLock(const std::string& folder) try : lock_(folder) {
    if (!lock_.held()) {
        throw RunError(OtherRun(lock_.holder()) + " is using the folder '" + folder +
                       "'. Wait for it to end, then start this one again.");
    }
} catch (const std::system_error& error) {
    throw SystemError("Cannot lock the folder '" + folder + "'", error.code().value());
}

std::unique_ptr<RunLock> LockForCommand() {
    try {
        return std::make_unique<RunLock>();
    } catch (const RunError& error) {
        gsLastError = error.what();
        MainWindow().ShowMessage({gsLastError, kAppTitle, MessageIcon::Exclamation,
                                  MessageButtons::Ok, MessageAnswer::Ok});
        return nullptr;
    }
}

}  // namespace orvenda
