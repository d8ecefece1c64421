#include "platform/system/sleep.h"

#include <chrono>
#include <thread>
#include <utility>

namespace platform::system {
namespace {

std::function<void(uint32_t)>& SleeperOverride() {
    static std::function<void(uint32_t)> sleeper;
    return sleeper;
}

}  // namespace

void Sleep(uint32_t milliseconds) {
    if (const auto& sleeper = SleeperOverride()) {
        sleeper(milliseconds);
        return;
    }
    // sleep_for resumes after a signal interrupts it, so the whole pause is always taken.
    std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void SetSleeperForTesting(std::function<void(uint32_t)> sleeper) {
    SleeperOverride() = std::move(sleeper);
}

}  // namespace platform::system
