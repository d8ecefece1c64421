#pragma once

// The three data files that load what an export read back into a target: the group file, the
// user file and the relationship file, in the form their reader takes (CRLF line ends, a
// field quoted where its spaces or quotes would otherwise be lost or a leading '#' would make
// a directive).

#include <cstdint>
#include <string>
#include <vector>

#include "program/export/target_accounts.h"

namespace orvenda {

struct ExportText {
    std::string groups;
    std::string users;
    std::string relationships;
    // What the files cannot carry, a sentence each; each is also a comment in its file.
    std::vector<std::string> leftOut;
    int64_t userCount = 0;
    int64_t globalGroupCount = 0;
    int64_t localGroupCount = 0;
    int64_t membershipCount = 0;
};

ExportText ExportTextOf(const TargetAccounts& accounts);

}  // namespace orvenda
