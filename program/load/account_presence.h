#pragma once

// Whether a server holds accounts, by name, whatever their kind (user, global or local group).

#include <string>
#include <vector>

#include "program/load/line_decision.h"

namespace orvenda {

// AllThere when `server` holds an account of each name, SomeMissing when it lacks one,
// CannotTell when it does not answer or answers otherwise.
Presence PresenceOn(const std::string& server, const std::vector<std::string>& names);

}  // namespace orvenda
