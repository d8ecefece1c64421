#pragma once

// Creating, updating and deleting global and local groups of the target database. Each
// operation returns true when it failed, after writing a run-log line that says why; unlike
// the user operations they leave gsLastError alone.

#include <cstdint>
#include <string>

namespace orvenda {

// `global` nonzero: a global group; 0: a local group. Creates the group; an existing one is
// left alone when `ignoreExisting`, else only its comment is replaced (even by empty text).
bool AddGroup(const std::string& server, int32_t global, const std::string& groupName,
              const std::string& comment, bool ignoreExisting);

// Deletes the group; a group that does not exist is a failure.
bool RemoveGroup(const std::string& server, int32_t global, const std::string& groupName);

}  // namespace orvenda
