#include "platform/netapi/diagnostics.h"

#include <cstdio>
#include <mutex>

namespace netapi {

void ReportProblem(const std::string& message) noexcept {
    try {
        static std::mutex mutex;  // several providers may report at once
        static std::string lastMessage;
        const std::lock_guard lock(mutex);
        if (message == lastMessage) return;
        std::fprintf(stderr, "Halvern: %s\n", message.c_str());
        lastMessage = message;
    } catch (...) {
    }
}

}  // namespace netapi
