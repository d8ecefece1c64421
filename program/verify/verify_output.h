#pragma once

// A verify's report as text for the operator and as JSON for scripts.

#include <string>

#include "program/verify/verify_report.h"

namespace orvenda {

// The lines that do not hold or could not be checked, the duplicate names, then the counts of
// each file and of all: what batch mode prints.
std::string VerifyText(const VerifyReport& report);

// One JSON object with every line, keys in a fixed order (the operator's manual describes
// it), ending with a line break.
std::string VerifyJson(const VerifyReport& report);

}  // namespace orvenda
