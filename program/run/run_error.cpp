/*
 * Builds, without throwing it, a RunError ending in strerror's text.
 */
#include "program/run/run_error.h"

#include <cstring>

namespace orvenda {

RunError SystemError(const std::string& what, int errnoValue) {
    return RunError(what + ": " + std::strerror(errnoValue));
}

}  // namespace orvenda
