#include "library/conversions.h"

#include "library/export_guard.h"

namespace halvern {

namespace system = platform::system;

std::string ToWide(const char* narrow) {
    if (narrow == nullptr) throw NullArgument();
    return system::NarrowToUtf8(narrow, system::ProcessCodePage());
}

std::string FitWide(std::string_view wide) {
    // Reading UTF-8 as the code page "UTF-8" applies the same bound as ToWide.
    return system::NarrowToUtf8(wide, "UTF-8");
}

std::string ToNarrow(std::string_view wide, std::size_t maxBytes) {
    return system::Utf8ToNarrow(wide, system::ProcessCodePage(), maxBytes);
}

}  // namespace halvern
