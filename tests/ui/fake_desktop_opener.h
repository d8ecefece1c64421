#pragma once

#include <string>
#include <vector>

#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace orvenda::ui::testing {

// Stands in for xdg-open for the lifetime of the object: PATH names only its folder, so the
// real one never runs. It records the arguments of every call and ends with status 0 until
// told otherwise.
class FakeDesktopOpener {
  public:
    FakeDesktopOpener();

    // Later calls end with `status`.
    void EndWith(int status);
    // Later calls kill themselves, as a crash would end them.
    void Crash();
    // Takes xdg-open away: starting it fails.
    void Uninstall();
    // Later calls wait until Release (10 s at most) before they end.
    void Hold();
    void Release();

    // Later calls take 300 ms, as a desktop's xdg-open takes to start a viewer.
    void TakeTime();

    // Each call's arguments, separated by " | ", in the order of the calls; and of the calls
    // that ran to their end, in the order they ended.
    std::vector<std::string> calls() const;
    std::vector<std::string> endedCalls() const;

  private:
    std::vector<std::string> Lines(const char* name) const;

    orvenda::testing::TempFolder folder_;
    orvenda::testing::ScopedEnvironment path_;
};

}  // namespace orvenda::ui::testing
