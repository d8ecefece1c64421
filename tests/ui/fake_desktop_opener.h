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

    // Each call's arguments, separated by " | ", in the order of the calls.
    std::vector<std::string> calls() const;

  private:
    orvenda::testing::TempFolder folder_;
    orvenda::testing::ScopedEnvironment path_;
};

}  // namespace orvenda::ui::testing
