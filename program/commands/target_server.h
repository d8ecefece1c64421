#pragma once

#include <string>

namespace orvenda {

// Turns the window's target settings into gsServer: the machine itself ("\\" put in front of
// its name), or the primary domain controller of the machine's domain or of the named domain.
// When that controller cannot be found or does not answer, another writable domain controller
// of the same domain that answers takes its place, and the run log says so. Returns true when
// no controller of the domain answers, with the reason in gsLastError.
bool SetServer();

// gsServer as the question before a load names it: with the controller it stands in for, when
// SetServer took another one than the primary domain controller.
std::string TargetServerText();

}  // namespace orvenda
