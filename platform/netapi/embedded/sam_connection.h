#pragma once

// The provider's one connection: to the file the environment names now, opened (and the file
// created) on first use, and opened again whenever the name changes.

#include <optional>
#include <string>

#include "platform/netapi/embedded/sqlite_database.h"

namespace netapi::embedded {

class SamConnection {
  public:
    // The open database; throws when the file cannot be created, opened or read as ours.
    Database& Current();

    // The file of the last Current(), for messages about it.
    const std::string& path() const { return path_; }

  private:
    std::string path_;
    std::optional<Database> database_;  // open on path_
};

}  // namespace netapi::embedded
