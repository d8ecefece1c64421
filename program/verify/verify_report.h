#pragma once

// What a verify found: for each data line of each file, whether the target holds what the line
// says once the action has been applied, and why not; and the names the target holds twice.

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "program/run/run_state.h"

namespace orvenda {

enum class Verdict {
    Holds,        // the target holds what the line says
    DoesNotHold,  // it does not (or the line is invalid): the reasons say what differs
    Unchecked,    // nothing differs, but the target does not let some part be read
};

inline constexpr Verdict kAllVerdicts[] = {Verdict::Holds, Verdict::DoesNotHold,
                                           Verdict::Unchecked};

// "holds", "does-not-hold" or "unchecked".
std::string_view VerdictWord(Verdict verdict);

struct VerifiedLine {
    int32_t line = 0;
    std::string kind;  // "user", "global-group", "local-group", "membership"; "" when invalid
    std::string name;  // the account the line names first; "" when invalid
    Verdict verdict = Verdict::Holds;
    std::vector<std::string> reasons;  // what does not hold, and what could not be read
};

struct FileVerify {
    std::string fileName;  // empty: no file of this kind
    std::vector<VerifiedLine> lines;

    int32_t Count(Verdict verdict) const;
};

// A name that the target's list of users, of global groups or of local groups holds more than
// once: accounts made on two domain controllers at once, one of them a replication conflict.
struct DuplicateName {
    std::string kind;  // "user", "global-group" or "local-group"
    std::string name;
    int32_t accounts = 0;
};

struct VerifyReport {
    std::string server;
    int32_t action = kActionAddIgnoreExisting;
    std::vector<std::string> notes;   // what a verify does not check
    std::array<FileVerify, 3> files;  // by kind, in the order of the kinds
    std::vector<DuplicateName> duplicates;

    int32_t Count(Verdict verdict) const;
    // Whether every line holds and no name is held twice.
    bool AllHold() const { return Count(Verdict::DoesNotHold) == 0 && duplicates.empty(); }
};

}  // namespace orvenda
