#pragma once

#include <stdexcept>
#include <string>

namespace orvenda {

// A failure that ends the run through the driver's error exit; what() becomes the outcome.
class RunError : public std::runtime_error {
  public:
    using std::runtime_error::runtime_error;
};

// A RunError whose text is `what` followed by ": " and the system's reason for `errnoValue`.
RunError SystemError(const std::string& what, int errnoValue);

}  // namespace orvenda
