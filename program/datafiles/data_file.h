#pragma once

// A data file open for input, read one physical line at a time. A line ends at CR LF, at CR
// alone or at LF alone, so files from Windows, old Macs and Linux read alike. A UTF-8
// byte-order mark at the start is passed over; a UTF-16 or UTF-32 file is refused, naming its
// encoding. Lines of any other bytes (NUL, invalid text) are read as they stand; only the current
// line is held in memory, and of a line longer than any valid line only its first kMaxLineBytes
// bytes.
//
// Pre-processing and the load read a file one after the other, and the file may change in
// between. So pre-processing seals what it reads, and the load opens the file with that seal:
// it reads exactly the bytes that were checked, or stops.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

#include "platform/system/file_descriptor.h"
#include "program/datafiles/content_seal.h"
#include "program/datafiles/line_limits.h"

namespace orvenda {

using platform::system::FileDescriptor;

class DataFile {
  public:
    // Opens the file to be checked; what is read is sealed (TakeSeal). A file that cannot be
    // opened, or that is not a regular file (a FIFO, a device, a folder), raises a RunError
    // naming it; so does the first read of a UTF-16 or UTF-32 file.
    explicit DataFile(std::string path);
    // Opens the file to be loaded. It must hold exactly the content that `checked` sealed:
    // this is verified before the first line and again as each block is read, and any
    // difference raises a RunError, so no line that was not checked is ever returned.
    DataFile(std::string path, const ContentSeal& checked);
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
        const std::size_t lineEnd = FindLineEnd();
        if (lineEnd == end_) return ReadSpanningLine(line);
        line = std::string_view(buffer_.data() + begin_, lineEnd - begin_);
        ConsumeLineEnd(lineEnd);
        lineTooLong_ = false;
        return true;
    }

    // True when the last line read was longer than kMaxLineBytes: ReadLine gave its first
    // kMaxLineBytes bytes and passed over the rest.
    bool lineTooLong() const { return lineTooLong_; }

    // The seal of everything read so far from a file opened to be checked.
    ContentSeal TakeSeal() { return std::move(seal_); }

    // The fingerprint (content_seal.h) of the file at `path`, which must still hold exactly the
    // content that `checked` sealed: the file is read once more and verified as the load
    // verifies it, any difference raising the same RunError.
    static std::string FingerprintOf(std::string path, const ContentSeal& checked);

    const std::string& path() const { return path_; }

  private:
    DataFile(std::string path, const ContentSeal* checked);
    std::size_t ReadBlock();
    // Verifies every block against the seal, taking each into `fingerprint` when one is given,
    // then goes back to the start.
    void VerifyWhole(ContentFingerprint* fingerprint);
    [[noreturn]] void ThrowChanged() const;
    bool Refill();
    void PassOverByteOrderMark();
    bool SkipLineFeedAfterCarriageReturn();
    // The index of the first CR or LF from begin_ on, or end_ when the buffer holds none.
    std::size_t FindLineEnd() {
        return std::min(NextFromBegin('\r', nextCarriageReturn_),
                        NextFromBegin('\n', nextLineFeed_));
    }
    // The index of the first `byte` from begin_ on, or end_. `found` keeps the last answer,
    // which holds until begin_ passes it: each byte of a block is searched at most once for
    // each of the two line ends, whichever of them a file uses.
    std::size_t NextFromBegin(char byte, std::size_t& found) {
        if (found < begin_ || found > end_) {
            const void* at = std::memchr(buffer_.data() + begin_, byte, end_ - begin_);
            found = at == nullptr
                        ? end_
                        : static_cast<std::size_t>(static_cast<const char*>(at) - buffer_.data());
        }
        return found;
    }
    // Consumes the line end at buffer_[index]: an LF, or a CR and an LF right after it, which
    // may only arrive with the next refill.
    void ConsumeLineEnd(std::size_t index) {
        begin_ = index + 1;
        if (buffer_[index] != '\r') return;
        if (begin_ == end_) {
            pendingLineFeed_ = true;
        } else if (buffer_[begin_] == '\n') {
            ++begin_;
        }
    }
    bool ReadSpanningLine(std::string_view& line);
    void KeepOfSpanningLine(const char* bytes, std::size_t count);

    std::string path_;
    FileDescriptor fd_;
    // One block of the file, as sealed and verified.
    std::vector<char> buffer_;
    std::size_t begin_ = 0;
    std::size_t end_ = 0;
    // Where the next CR and LF are (see NextFromBegin); past end_ when not yet searched.
    static constexpr std::size_t kNotSearched = std::numeric_limits<std::size_t>::max();
    std::size_t nextCarriageReturn_ = kNotSearched;
    std::size_t nextLineFeed_ = kNotSearched;
    bool endOfInput_ = false;
    // The previous line ended at a CR that was the last byte buffered, so an LF may follow.
    bool pendingLineFeed_ = false;
    // Holds a line that spans refills of the buffer.
    std::string spanningLine_;
    bool lineTooLong_ = false;
    // Blocks read so far; with a seal to verify against (the load), or one being made.
    std::size_t blockIndex_ = 0;
    const ContentSeal* checked_;
    ContentSeal seal_;
};

[[noreturn]] void ThrowTooManyLines(const DataFile& file);

// Adds one to a 32-bit line counter of `file`; a file with more lines than it can count
// raises a RunError instead of wrapping round.
inline void CountLine(int32_t& counter, const DataFile& file) {
    if (counter == std::numeric_limits<int32_t>::max()) ThrowTooManyLines(file);
    ++counter;
}

}  // namespace orvenda
