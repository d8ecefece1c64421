#pragma once

// What someone who can write the program folder might put where the run log or the password
// file goes, to have the run write elsewhere or hang.

#include <functional>
#include <string>
#include <vector>

namespace orvenda::testing {

struct ImpostorFile {
    const char* name;
    const char* kind;  // as a refusal names it: "a symbolic link"
    // Puts the impostor at `path`; a link points at `victim`, which must stay as it is.
    std::function<void(const std::string& path, const std::string& victim)> make;
};

const std::vector<ImpostorFile>& ImpostorFiles();

}  // namespace orvenda::testing
