#include "platform/netapi/diagnostics.h"

#include <algorithm>
#include <array>
#include <string_view>

namespace netapi {
namespace {

// One thread's explanations since its current call started, one per line. A fixed buffer with
// no destructor: a thread-local object with one would outlive the library when a program
// unloads it, and crash at the thread's exit.
struct Reports {
    std::array<char, 4096> text;
    std::size_t size;
    std::size_t lastStart;  // where the most recent explanation begins

    std::string_view All() const { return {text.data(), size}; }
    std::string_view Last() const { return All().substr(lastStart); }
};

thread_local Reports reports{};

}  // namespace

void ReportProblem(const std::string& message) noexcept {
    if (message.empty() || (reports.size > 0 && reports.Last() == message)) return;
    std::size_t start = reports.size;
    if (start > 0 && start < reports.text.size()) reports.text[start++] = '\n';
    const std::size_t room = reports.text.size() - std::min(start, reports.text.size());
    const std::size_t length = std::min(room, message.size());
    std::copy_n(message.data(), length, reports.text.data() + start);
    reports.lastStart = start;
    reports.size = start + length;
}

void ForgetReportedProblems() noexcept { reports.size = reports.lastStart = 0; }

std::string ReportedProblems() { return std::string(reports.All()); }

}  // namespace netapi
