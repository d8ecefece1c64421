#include "platform/netapi/diagnostics.h"

namespace netapi {
namespace {

// One thread's explanations, one per line, since its current call started.
thread_local std::string reported;
thread_local std::string lastReported;

}  // namespace

void ReportProblem(const std::string& message) noexcept {
    try {
        if (message.empty() || message == lastReported) return;
        if (!reported.empty()) reported += '\n';
        reported += message;
        lastReported = message;
    } catch (...) {
    }
}

void ForgetReportedProblems() noexcept {
    reported.clear();
    lastReported.clear();
}

std::string ReportedProblems() { return reported; }

}  // namespace netapi
