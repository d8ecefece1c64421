/*
 * Runs the action and turns a RunError into its text; exceptions of other types pass through to
 * the caller.
 */
#include "tests/support/run_error_text.h"

#include "program/run/run_error.h"

namespace orvenda::testing {

std::string RunErrorText(const std::function<void()>& action) {
    try {
        action();
    } catch (const RunError& error) {
        return error.what();
    }
    return "<no RunError>";
}

}  // namespace orvenda::testing
