/*
 * Saves a variable's state before changing it and puts that state back on destruction.
 */
#include "tests/support/scoped_environment.h"

#include <stdlib.h>

namespace orvenda::testing {

ScopedEnvironment::ScopedEnvironment(const char* name, const char* value) : name_(name) {
    // Copied at once, because changing the environment may invalidate the pointer. An empty old_
    // means the variable was unset.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value == nullptr) {
        unsetenv(name);
    } else {
        setenv(name, value, 1);
    }
}

ScopedEnvironment::~ScopedEnvironment() {
    if (old_) {
        setenv(name_.c_str(), old_->c_str(), 1);
    } else {
        unsetenv(name_.c_str());
    }
}

}  // namespace orvenda::testing
