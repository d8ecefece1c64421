/*
 * Installs a starter that runs onStart, records the command, then looks up its first word among
 * the programs set to fail, returning that reason or nullopt for success. The starter captures
 * this object, so the destructor must take it out again.
 */
#include "tests/ui/started_programs.h"

#include "platform/system/launcher.h"

namespace orvenda::ui::testing {

StartedPrograms::StartedPrograms() {
    platform::system::SetProgramStarterForTesting(
        [this](const std::vector<std::string>& command) -> std::optional<std::string> {
            if (onStart) onStart();
            commands_.push_back(command);
            const auto failure = failures_.find(command.empty() ? "" : command.front());
            if (failure == failures_.end()) return std::nullopt;
            return failure->second;
        });
}

StartedPrograms::~StartedPrograms() { platform::system::SetProgramStarterForTesting({}); }

void StartedPrograms::FailToStart(const std::string& program, const std::string& reason) {
    failures_[program] = reason;
}

}  // namespace orvenda::ui::testing
