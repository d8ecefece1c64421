#pragma once

// An earlier file that a run would replace (a password file, a rejects file), moved out of the
// way instead under a name with the date and time of its last change, so that no run ever
// destroys what an earlier one wrote or the operator edited since.

#include <string>
#include <string_view>

namespace orvenda {

// Moves the file at `path`, if there is one, to "UserPass-2026-12-16-182200.txt" beside it
// (the stem, the time of its last change, the extension), or with "-2", "-3" ... after the
// time when that name is taken, readable only by its owner. Returns the name it was kept
// under; empty when there was no file. Raises a RunError naming the file, `what` ("password
// file") saying which it is, when it cannot.
std::string KeepEarlierFile(const std::string& path, std::string_view what);

}  // namespace orvenda
