#pragma once

// Conversion between the process's code page, which stands in for the home platform's ANSI
// code page, and the UTF-8 text of the network-management interface. Both directions are
// bounded the way the home platform's 256-character buffers are: longer text is cut at a
// character boundary, so the result is never a broken multibyte sequence.

#include <iconv.h>

#include <cstddef>
#include <string>
#include <string_view>

namespace platform::system {

// A 256-unit buffer holds 255 characters (or, on the narrow side, bytes) and the terminator.
inline constexpr std::size_t kTextBufferUnits = 256;
inline constexpr std::size_t kMaxTextUnits = kTextBufferUnits - 1;

// The charset of the process's locale (`nl_langinfo(CODESET)`). The C and POSIX locales
// report plain ASCII; that is taken as UTF-8, as current Linux tools do.
std::string ProcessCodePage();

// An iconv conversion descriptor, closed when the object goes.
class IconvHandle {
  public:
    // Throws std::system_error naming both charsets when iconv cannot convert between them.
    IconvHandle(const std::string& toCharset, const std::string& fromCharset);
    ~IconvHandle();
    IconvHandle(IconvHandle&& other) noexcept;
    IconvHandle& operator=(IconvHandle&& other) noexcept;
    IconvHandle(const IconvHandle&) = delete;
    IconvHandle& operator=(const IconvHandle&) = delete;

    iconv_t get() const { return descriptor_; }

  private:
    static inline const iconv_t kInvalid = reinterpret_cast<iconv_t>(-1);
    iconv_t descriptor_ = kInvalid;
};

// Narrow text in `codePage` as UTF-8, at most `maxCharacters` characters. Each sequence that
// is not valid in the code page becomes U+FFFD.
std::string NarrowToUtf8(std::string_view narrow, const std::string& codePage,
                         std::size_t maxCharacters = kMaxTextUnits);

// UTF-8 text in `codePage`, at most `maxBytes` bytes (by default what a 256-byte buffer holds
// besides its terminator). Invalid UTF-8 becomes U+FFFD, and a character the code page cannot
// represent becomes '?'.
std::string Utf8ToNarrow(std::string_view utf8, const std::string& codePage,
                         std::size_t maxBytes = kMaxTextUnits);

}  // namespace platform::system
