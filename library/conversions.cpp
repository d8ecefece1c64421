#include "library/conversions.h"

#include <algorithm>

#include "library/export_guard.h"

namespace halvern {
namespace {

namespace system = platform::system;

// `text` in `codePage` as UTF-8, whole. Converting one character more than fits is enough to
// tell text that fits from text that does not, however long the text is.
std::string WholeWide(std::string_view text, const std::string& codePage) {
    std::string wide = system::NarrowToUtf8(text, codePage, kMaxWideCharacters + 1);
    const auto characters = std::count_if(wide.begin(), wide.end(), [](char byte) {
        return (static_cast<unsigned char>(byte) & 0xC0) != 0x80;  // not a continuation byte
    });
    if (static_cast<std::size_t>(characters) > kMaxWideCharacters) throw TextTooLong();
    return wide;
}

}  // namespace

std::string ToWide(const char* narrow) {
    if (narrow == nullptr) throw NullArgument();
    return WholeWide(narrow, system::ProcessCodePage());
}

std::string CheckedWide(std::string_view wide) {
    // Reading UTF-8 as the code page "UTF-8" also mends any invalid sequence, as ToWide does.
    return WholeWide(wide, "UTF-8");
}

std::string ToNarrow(std::string_view wide, std::size_t maxBytes) {
    return system::Utf8ToNarrow(wide, system::ProcessCodePage(), maxBytes);
}

}  // namespace halvern
