#pragma once

#include <optional>
#include <string>

namespace orvenda::testing {

// Sets an environment variable (or unsets it, for a null value) for the lifetime of the
// object, then restores what it was.
class ScopedEnvironment {
  public:
    ScopedEnvironment(const char* name, const char* value);
    ~ScopedEnvironment();
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

  private:
    std::string name_;
    std::optional<std::string> old_;
};

}  // namespace orvenda::testing
