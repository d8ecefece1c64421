#pragma once

#include <functional>
#include <string>

namespace orvenda::testing {

// The text of the RunError that `action` raises, or "<no RunError>" when it raises none.
std::string RunErrorText(const std::function<void()>& action);

}  // namespace orvenda::testing
