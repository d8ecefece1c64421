#pragma once

// The built program and its library copied to a folder of their own, so that a run writes
// its log and password file there and never into the build tree.

#include <string>

#include "tests/support/temp_folder.h"

namespace orvenda::testing {

class ProgramCopy {
  public:
    ProgramCopy();

    const std::string& program() const { return program_; }
    std::string PathOf(std::string_view name) const { return folder_.PathOf(name); }

  private:
    TempFolder folder_;
    std::string program_;
};

}  // namespace orvenda::testing
