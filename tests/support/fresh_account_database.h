#pragma once

#include <string>

#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace orvenda::testing {

// A new, empty embedded account database that the network-management layer (and so Halvern)
// uses for the lifetime of the object.
class FreshAccountDatabase {
  public:
    FreshAccountDatabase();

    std::string path() const { return folder_.PathOf("sam.db"); }

  private:
    TempFolder folder_;
    ScopedEnvironment provider_{"ORVENDA_NETAPI", "embedded"};
    ScopedEnvironment database_;
};

}  // namespace orvenda::testing
