#pragma once

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace orvenda::ui::testing {

// Stands in for starting programs for the lifetime of the object: records every command that
// would have been started, and lets chosen programs fail to start.
class StartedPrograms {
  public:
    StartedPrograms();
    ~StartedPrograms();
    StartedPrograms(const StartedPrograms&) = delete;
    StartedPrograms& operator=(const StartedPrograms&) = delete;

    // Starting `program` fails with `reason`.
    void FailToStart(const std::string& program,
                     const std::string& reason = "No such file or directory");

    // Runs before each command is tried.
    std::function<void()> onStart;

    // Every command tried, started or not.
    const std::vector<std::vector<std::string>>& commands() const { return commands_; }

  private:
    std::vector<std::vector<std::string>> commands_;
    std::map<std::string, std::string> failures_;
};

}  // namespace orvenda::ui::testing
