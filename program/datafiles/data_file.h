#pragma once

// A data file open for input, read one physical line at a time. A line ends at CR LF or at
// CR alone; a lone LF is part of the line. Lines of any length and any bytes (NUL, invalid
// text) are read as they stand; only the current line is held in memory.

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "program/datafiles/file_descriptor.h"

namespace orvenda {

class DataFile {
  public:
    // Opens the file; a file that cannot be opened raises a RunError naming it and the
    // system's reason.
    explicit DataFile(std::string path);
    DataFile(const DataFile&) = delete;
    DataFile& operator=(const DataFile&) = delete;

    // True when no byte is left to read.
    bool AtEnd();

    // Reads the next line, without its line end, into `line`, which stays valid until the
    // next call. Returns false at the end of the file. The common case, a line that lies
    // within the buffer, is inline: it runs once per line of every data file.
    bool ReadLine(std::string_view& line) {
        if ((begin_ == end_ || pendingLineFeed_) && !SkipLineFeedAfterCarriageReturn()) {
            return false;
        }
        const char* start = buffer_.data() + begin_;
        const auto* cr = static_cast<const char*>(std::memchr(start, '\r', end_ - begin_));
        if (cr == nullptr) return ReadSpanningLine(line);
        const auto length = static_cast<std::size_t>(cr - start);
        ConsumeLineEnd(begin_ + length);
        line = std::string_view(start, length);
        return true;
    }

    const std::string& path() const { return path_; }

  private:
    bool Refill();
    bool SkipLineFeedAfterCarriageReturn();
    // Consumes the line end at buffer_[crIndex]: the CR and an LF right after it, which may
    // only arrive with the next refill.
    void ConsumeLineEnd(std::size_t crIndex) {
        begin_ = crIndex + 1;
        if (begin_ == end_) {
            pendingLineFeed_ = true;
        } else if (buffer_[begin_] == '\n') {
            ++begin_;
        }
    }
    bool ReadSpanningLine(std::string_view& line);

    std::string path_;
    FileDescriptor fd_;
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    bool endOfInput_ = false;
    // The previous line ended at a CR that was the last byte buffered, so an LF may follow.
    bool pendingLineFeed_ = false;
    // Holds a line that spans refills of the buffer.
    std::string spanningLine_;
};

[[noreturn]] void ThrowTooManyLines(const DataFile& file);

// Adds one to a 32-bit line counter of `file`; a file with more lines than it can count
// raises a RunError instead of wrapping round.
inline void CountLine(int32_t& counter, const DataFile& file) {
    if (counter == std::numeric_limits<int32_t>::max()) ThrowTooManyLines(file);
    ++counter;
}

}  // namespace orvenda
