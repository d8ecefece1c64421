#pragma once

namespace orvenda {

// Turns the window's target settings into gsServer: the machine itself ("\\" put in front of
// its name), or the primary domain controller of the machine's domain or of the named domain.
// Returns true when the controller lookup failed, with the reason in gsLastError.
bool SetServer();

}  // namespace orvenda
