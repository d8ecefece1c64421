/*
 * Lets one run at a time use the program folder. The RunLock constructor either holds the lock or
 * throws a RunError; LockForCommand turns that error into a message and a null pointer, which its
 * caller must take as the order to stop.
 */
#include "program/run/run_lock.h"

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
    // Without a usable process number the message names no process.
    if (holder <= 0) return "Another Orvenda run";
    const std::string name = sys::ProcessName(holder);
    return "Another Orvenda run (process " + std::to_string(holder) +
           (name.empty() ? "" : ", " + name) + ")";
}

}  // namespace

// The try covers the initializer of lock_ as well as the body, so a system_error from locking gets
// the folder's name. The RunError for a lock held elsewhere is not a system_error and passes
// through unchanged.
RunLock::RunLock() try : lock_(sys::ProgramFolder()) {
    if (!lock_.held()) {
        throw RunError(OtherRun(lock_.holder()) + " is using the program folder '" +
                       sys::ProgramFolder() + "'. Wait for it to end, then start this one again.");
    }
} catch (const std::system_error& error) {
    throw SystemError("Cannot lock the program folder '" + sys::ProgramFolder() + "'",
                      error.code().value());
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
