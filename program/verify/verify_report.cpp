/*
 * Gives each verdict its word and counts lines by verdict, the report's count being the sum over
 * its files.
 */
#include "program/verify/verify_report.h"

#include <algorithm>

namespace orvenda {

std::string_view VerdictWord(Verdict verdict) {
    switch (verdict) {
        case Verdict::Holds:
            return "holds";
        case Verdict::DoesNotHold:
            return "does-not-hold";
        // Leaving the switch here gives every path a return value after it.
        case Verdict::Unchecked:
            break;
    }
    return "unchecked";
}

int32_t FileVerify::Count(Verdict verdict) const {
    return static_cast<int32_t>(std::ranges::count(lines, verdict, &VerifiedLine::verdict));
}

int32_t VerifyReport::Count(Verdict verdict) const {
    int32_t count = 0;
    for (const FileVerify& file : files) count += file.Count(verdict);
    return count;
}

}  // namespace orvenda
