/*
 * Builds one two-column text line, padding the first column to a 14-character zone.
 */
#include "program/run/two_column_line.h"

namespace orvenda {
namespace {
constexpr std::size_t kColumnZone = 14;
}

std::string TwoColumnLine(std::string_view first, std::string_view second) {
    std::string line(first);
    // Adds 1 to 14 spaces: 5 characters get 9, exactly 14 get another 14.
    line.append(kColumnZone - line.size() % kColumnZone, ' ');
    line += second;
    line += "\r\n";
    return line;
}

}  // namespace orvenda
