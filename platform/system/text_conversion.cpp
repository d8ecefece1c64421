#include "platform/system/text_conversion.h"

#include <langinfo.h>

#include <bit>
#include <cerrno>
#include <map>
#include <new>
#include <system_error>
#include <utility>

namespace platform::system {
namespace {

constexpr char32_t kReplacementCharacter = U'\uFFFD';
constexpr std::string_view kUnrepresentable = "?";
const std::string kUtf8 = "UTF-8";
const std::string kUtf32 = std::endian::native == std::endian::little ? "UTF-32LE" : "UTF-32BE";
constexpr std::size_t kIconvFailed = static_cast<std::size_t>(-1);

// A converter from `fromCharset` to `toCharset`, in its initial state. glibc loads a charset's
// module when the first converter for it opens and unloads it when the last one closes,
// which costs about 35 microseconds a time for CP1252; so each thread keeps the converters it
// has used.
iconv_t Converter(const std::string& toCharset, const std::string& fromCharset) {
    thread_local std::map<std::pair<std::string, std::string>, IconvHandle> converters;
    auto key = std::pair(toCharset, fromCharset);
    auto found = converters.find(key);
    if (found == converters.end()) {
        found = converters.emplace(std::move(key), IconvHandle(toCharset, fromCharset)).first;
    }
    iconv(found->second.get(), nullptr, nullptr, nullptr, nullptr);
    return found->second.get();
}

// Reads at most `maxCharacters` characters of `text`, which is in `charset`. Each invalid
// sequence, and a sequence cut short by the end of the text, becomes U+FFFD.
std::u32string Decode(std::string_view text, const std::string& charset,
                      std::size_t maxCharacters) {
    const iconv_t converter = Converter(kUtf32, charset);
    std::u32string characters(maxCharacters, U'\0');
    // glibc's iconv takes its input as char** but never writes through it.
    char* in = const_cast<char*>(text.data());
    std::size_t inLeft = text.size();
    char* out = reinterpret_cast<char*>(characters.data());
    std::size_t outLeft = characters.size() * sizeof(char32_t);
    const auto decodedCount = [&] { return maxCharacters - outLeft / sizeof(char32_t); };

    while (inLeft > 0 && outLeft > 0) {
        if (iconv(converter, &in, &inLeft, &out, &outLeft) != kIconvFailed) break;
        const int error = errno;
        if (error != EILSEQ && error != EINVAL) break;  // E2BIG: the bound is reached
        // glibc reports a bad sequence that lies just past the bound, with no room left.
        if (outLeft == 0) break;
        characters[decodedCount()] = kReplacementCharacter;
        out += sizeof(char32_t);
        outLeft -= sizeof(char32_t);
        if (error == EINVAL) break;  // the incomplete sequence runs to the end of the text
        ++in;
        --inLeft;
    }
    characters.resize(decodedCount());
    return characters;
}

// Writes `characters` in `charset`, stopping before the first character that would take the
// text past `maxBytes`; a character the charset cannot represent becomes '?'.
std::string Encode(std::u32string_view characters, const std::string& charset,
                   std::size_t maxBytes) {
    const iconv_t converter = Converter(charset, kUtf32);
    std::string text;
    for (char32_t character : characters) {
        char encoded[16];
        char* in = reinterpret_cast<char*>(&character);
        std::size_t inLeft = sizeof character;
        char* out = encoded;
        std::size_t outLeft = sizeof encoded;
        const std::string_view piece =
            iconv(converter, &in, &inLeft, &out, &outLeft) == kIconvFailed
                ? kUnrepresentable
                : std::string_view(encoded, sizeof encoded - outLeft);
        if (text.size() + piece.size() > maxBytes) break;
        text += piece;
    }
    return text;
}

}  // namespace

std::string ProcessCodePage() {
    std::string charset = nl_langinfo(CODESET);
    if (charset == "ANSI_X3.4-1968" || charset == "ASCII" || charset == "US-ASCII") return kUtf8;
    return charset;
}

IconvHandle::IconvHandle(const std::string& toCharset, const std::string& fromCharset)
    : descriptor_(iconv_open(toCharset.c_str(), fromCharset.c_str())) {
    if (descriptor_ != kInvalid) return;
    const int error = errno;
    if (error == ENOMEM) throw std::bad_alloc();
    throw std::system_error(error, std::generic_category(),
                            "iconv cannot convert from " + fromCharset + " to " + toCharset);
}

IconvHandle::~IconvHandle() {
    if (descriptor_ != kInvalid) iconv_close(descriptor_);
}

IconvHandle::IconvHandle(IconvHandle&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, kInvalid)) {}

IconvHandle& IconvHandle::operator=(IconvHandle&& other) noexcept {
    std::swap(descriptor_, other.descriptor_);  // `other` closes what this held
    return *this;
}

std::string NarrowToUtf8(std::string_view narrow, const std::string& codePage,
                         std::size_t maxCharacters) {
    return Encode(Decode(narrow, codePage, maxCharacters), kUtf8, std::string::npos);
}

std::string Utf8ToNarrow(std::string_view utf8, const std::string& codePage, std::size_t maxBytes) {
    // Every character takes at least one byte, so no more than maxBytes need decoding.
    return Encode(Decode(utf8, kUtf8, maxBytes), codePage, maxBytes);
}

}  // namespace platform::system
