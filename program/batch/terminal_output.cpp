/*
 * Drops the CR of each CR LF pair and writes the rest straight to a descriptor, resuming after
 * short writes. The reason of the first failed write to standard output is kept for the whole
 * process.
 */
#include "program/batch/terminal_output.h"

#include <unistd.h>

#include <cerrno>
#include <string>

namespace orvenda::batch {
namespace {

int gStandardOutputError = 0;

std::string WithLineFeeds(std::string_view text) {
    std::string result;
    result.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A CR without an LF after it stays: "a\r\nb\r" becomes "a\nb\r".
        if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
        result += text[i];
    }
    return result;
}

}  // namespace

void WriteText(int fd, std::string_view text) {
    const std::string output = WithLineFeeds(text);
    std::string_view rest = output;
    while (!rest.empty()) {
        const ssize_t written = write(fd, rest.data(), rest.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) {
            if (fd == STDOUT_FILENO && gStandardOutputError == 0) {
                // A write of 0 bytes sets no errno, and a stored 0 would read as no failure.
                gStandardOutputError = written < 0 ? errno : EIO;
            }
            return;
        }
        rest.remove_prefix(static_cast<std::size_t>(written));
    }
}

int StandardOutputError() { return gStandardOutputError; }

}  // namespace orvenda::batch
