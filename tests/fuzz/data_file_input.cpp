/*
 * Puts fuzz bytes into an in-memory file that can be opened by path, and works out separately what
 * a reader should find in it. The first input byte is a control byte; the rest is the body, which
 * may follow one long comment line. The line count and the wide-encoding flag come from the same
 * bytes that were written.
 */
#include "tests/fuzz/data_file_input.h"

#include <sys/mman.h>

#include <algorithm>
#include <cerrno>
#include <string_view>
#include <system_error>

namespace orvenda::fuzz {
namespace {

constexpr uint8_t kStraddleControl = 0xF0;
constexpr std::size_t kStraddleOffset = std::size_t{1} << 20;

void WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) continue;
            throw std::system_error(errno, std::generic_category(), "write to memfd");
        }
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}

// Counts as the format does, independently of the reader under test.
int32_t CountLines(std::string_view prefix, std::string_view body) {
    // A mark counts at the very start of the file, so after a prefix it is ordinary content.
    if (prefix.empty() && body.starts_with("\xEF\xBB\xBF")) body.remove_prefix(3);
    int32_t lines = 0;
    bool afterCarriageReturn = false;
    bool pendingBytes = false;
    for (const std::string_view part : {prefix, body}) {
        for (const char c : part) {
            if (c == '\r') {
                ++lines;
                pendingBytes = false;
                afterCarriageReturn = true;
            } else if (c == '\n') {
                // The LF of a CRLF was counted with its CR: "a\r\nb" has 1 line end, and the
                // pending b makes it 2 lines.
                if (!afterCarriageReturn) ++lines;
                pendingBytes = false;
                afterCarriageReturn = false;
            } else {
                pendingBytes = true;
                afterCarriageReturn = false;
            }
        }
    }
    return lines + (pendingBytes ? 1 : 0);
}

}  // namespace

DataFileInput::DataFileInput(std::span<const uint8_t> input)
    : fd_(::memfd_create("fuzz-data-file", MFD_CLOEXEC)),
      path_("/proc/self/fd/" + std::to_string(fd_.get())) {
    if (!fd_.valid()) throw std::system_error(errno, std::generic_category(), "memfd_create");
    std::string prefix;
    if (!input.empty()) {
        const uint8_t control = input.front();
        input = input.subspan(1);
        if (control >= kStraddleControl) {
            // 0xF3 gives 1048576 - 3 = 1048573 bytes, "##" and CRLF included, so a body longer
            // than 3 bytes straddles the 1 MiB offset.
            const std::size_t length = kStraddleOffset - (control - kStraddleControl);
            prefix = "##" + std::string(length - 4, '-') + "\r\n";
        }
    }
    const std::string_view body(reinterpret_cast<const char*>(input.data()), input.size());
    WriteAll(fd_.get(), prefix);
    WriteAll(fd_.get(), body);
    lineCount_ = CountLines(prefix, body);
    // FF FE also covers the UTF-32 LE mark, which begins with it.
    wideEncoding_ =
        prefix.empty() && (body.starts_with("\xFF\xFE") || body.starts_with("\xFE\xFF") ||
                           body.starts_with(std::string_view("\0\0\xFE\xFF", 4)));
}

}  // namespace orvenda::fuzz
