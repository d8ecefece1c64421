/*
 * Formats the current local time through a 128-byte buffer; strftime returns 0 when the result
 * does not fit, which gives empty text.
 */
#include "program/run/local_time.h"

#include <ctime>

namespace orvenda {

std::string FormatLocalTime(const char* format) {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    char text[128];
    const std::size_t length = std::strftime(text, sizeof text, format, &local);
    return std::string(text, length);
}

}  // namespace orvenda
