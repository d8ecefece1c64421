#pragma once

// Where a load goes on when the domain controller it was loading on dies.

#include <functional>
#include <optional>
#include <string>

namespace orvenda {

// Learns, while the target answers, the domain it belongs to and that domain's writable
// controllers, for FindOtherController to fall back on.
void LearnTargetDomain();

// Another domain controller of the target's domain that answers and takes writes, with the
// two leading backslashes; nothing for a target that is one machine, or when there is none.
// `dead` is the controller that stopped answering, never the answer.
std::optional<std::string> FindOtherController(const std::string& dead);

// Replaces the lookup (tests); an empty function restores it. The product never calls it.
using ControllerFinder = std::function<std::optional<std::string>(const std::string& dead)>;
void SetControllerFinderForTesting(ControllerFinder finder);

}  // namespace orvenda
