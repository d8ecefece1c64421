#pragma once

#include <string>
#include <string_view>

namespace orvenda {

// One line of the run log or of the generated-password file: the first column, spaces up to
// the start of the next 14-character zone, the second column, CR LF.
std::string TwoColumnLine(std::string_view first, std::string_view second);

}  // namespace orvenda
