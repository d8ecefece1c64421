// Halvern's text conversions, and the code-page conversions under them, on arbitrary bytes:
// the platform side always gets valid UTF-8 of at most 255 characters, the caller's side never
// more bytes than its buffer holds, and UTF-8 comes back as it went.

#include <clocale>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "library/conversions.h"
#include "library/export_guard.h"
#include "platform/system/text_conversion.h"
#include "platform/system/unicode_text.h"
#include "tests/fuzz/require.h"

namespace orvenda::fuzz {
namespace {

namespace system = platform::system;

// Charsets that locales use as their code page, single- and multibyte.
constexpr const char* kCodePages[] = {
    "UTF-8",   "CP1252", "ISO-8859-1", "ISO-8859-15", "KOI8-R", "CP1251", "EUC-JP",  "SHIFT_JIS",
    "GB18030", "GBK",    "BIG5",       "BIG5-HKSCS",  "EUC-KR", "EUC-TW", "TIS-620",
};

void RequirePlatformText(std::string_view utf8) {
    const system::DecodedUtf8 decoded = system::DecodeUtf8(utf8);
    Require(decoded.valid, "platform text is valid UTF-8");
    Require(decoded.characters.size() <= system::kMaxTextUnits,
            "platform text has at most 255 characters");
}

void ConvertWithCodePage(std::string_view text, const std::string& codePage, std::size_t maxBytes) {
    const std::string utf8 = system::NarrowToUtf8(text, codePage);
    RequirePlatformText(utf8);
    Require(system::Utf8ToNarrow(text, codePage, maxBytes).size() <= maxBytes,
            "narrow text fits its buffer");
    if (codePage == "UTF-8") {
        Require(system::Utf8ToNarrow(utf8, codePage, utf8.size()) == utf8,
                "UTF-8 comes back from UTF-8 unchanged");
    }
}

// Halvern refuses text of more than 255 characters whole. A character takes at least one byte
// (an invalid byte becomes one replacement character), so shorter input is never refused.
template <typename Convert>
void RequireWholeOrRefused(std::string_view input, Convert convert) {
    try {
        const std::string wide = convert();
        RequirePlatformText(wide);
        Require(halvern::CheckedWide(wide) == wide, "text that fits is taken whole again");
    } catch (const halvern::TextTooLong&) {
        Require(input.size() > system::kMaxTextUnits, "only text past 255 characters is refused");
    }
}

void ConvertThroughHalvern(std::string_view text, std::size_t maxBytes) {
    // A C string argument ends at its first NUL, as the caller's would.
    const std::string argument(text.substr(0, text.find('\0')));
    RequireWholeOrRefused(argument, [&] { return halvern::ToWide(argument.c_str()); });
    RequireWholeOrRefused(text, [&] { return halvern::CheckedWide(text); });
    Require(halvern::ToNarrow(text, maxBytes).size() <= maxBytes, "narrow text fits its buffer");
}

}  // namespace
}  // namespace orvenda::fuzz

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // Halvern converts from the process's code page: the fuzzer runs in the C locale, UTF-8.
    std::setlocale(LC_ALL, "C");
    return 0;
}

// Input: a byte that picks the code page, a byte that bounds the narrow text, then the text.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    using namespace orvenda::fuzz;
    if (size < 2) return 0;
    const std::string codePage = kCodePages[data[0] % std::size(kCodePages)];
    const std::size_t maxBytes = data[1];
    const std::string_view text(reinterpret_cast<const char*>(data + 2), size - 2);
    ConvertWithCodePage(text, codePage, maxBytes);
    ConvertThroughHalvern(text, maxBytes);
    return 0;
}
