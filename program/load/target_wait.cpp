/*
 * Counts down in steps of one second, handling window events after each sleep, so a press of
 * Cancel is noticed at the end of the current second; zero or fewer seconds return true at once.
 */
#include "program/load/target_wait.h"

#include "platform/system/sleep.h"
#include "program/run/prompts.h"
#include "program/run/run_state.h"

namespace orvenda {

std::string TargetWaitText(const std::string& server, int secondsLeft) {
    return server + " does not answer: trying it again in " + std::to_string(secondsLeft) + " s";
}

bool WaitForTarget(RunWindow& window, const std::string& server, int seconds) {
    bool cancelled = false;
    for (int left = seconds; left > 0 && !cancelled; --left) {
        window.ShowTargetWait(TargetWaitText(server, left));
        platform::system::Sleep(1000);
        window.ProcessPendingEvents();
        cancelled = gbCancel && ConfirmCancel();
    }
    // Reached after a cancel as well, so the countdown text does not stay behind.
    window.ShowTargetWait("");
    return !cancelled;
}

}  // namespace orvenda
