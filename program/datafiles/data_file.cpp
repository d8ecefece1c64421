#include "program/datafiles/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <utility>

#include "program/run/run_error.h"

namespace orvenda {
namespace {

// What a file that is not a regular one is, for the operator.
const char* KindOfSpecialFile(mode_t mode) {
    if (S_ISDIR(mode)) return "a folder";
    if (S_ISFIFO(mode)) return "a FIFO";
    if (S_ISSOCK(mode)) return "a socket";
    return "a device";
}

// Opens a regular file for reading. O_NONBLOCK, so that opening a FIFO does not wait for a
// writer; reading a regular file never waits, with it or without it.
int OpenRegularFile(const std::string& path) {
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
    if (!fd.valid()) throw SystemError("Cannot open data file '" + path + "'", errno);
    struct stat status {};
    if (::fstat(fd.get(), &status) != 0) {
        throw SystemError("Cannot read data file '" + path + "'", errno);
    }
    if (!S_ISREG(status.st_mode)) {
        throw RunError("Data file '" + path + "' is " + KindOfSpecialFile(status.st_mode) +
                       ", not a regular file. Name a text file.");
    }
    return fd.release();
}

}  // namespace

DataFile::DataFile(std::string path) : DataFile(std::move(path), nullptr) {}

DataFile::DataFile(std::string path, const ContentSeal& checked)
    : DataFile(std::move(path), &checked) {
    VerifyWhole(nullptr);
}

DataFile::DataFile(std::string path, const ContentSeal* checked)
    : path_(std::move(path)),
      fd_(OpenRegularFile(path_)),
      buffer_(ContentSeal::kBlockBytes),
      checked_(checked) {}

std::string DataFile::FingerprintOf(std::string path, const ContentSeal& checked) {
    DataFile file(std::move(path), &checked);
    ContentFingerprint fingerprint;
    file.VerifyWhole(&fingerprint);
    return fingerprint.Hex();
}

std::size_t DataFile::ReadBlock() {
    // A block is read whole, whatever a single read returns, so that the blocks of every read
    // of a file start at the same offsets.
    std::size_t count = 0;
    while (count < buffer_.size()) {
        const ssize_t read = ::read(fd_.get(), buffer_.data() + count, buffer_.size() - count);
        if (read > 0) {
            count += static_cast<std::size_t>(read);
        } else if (read == 0) {
            break;
        } else if (errno != EINTR) {
            throw SystemError("Cannot read data file '" + path_ + "'", errno);
        }
    }
    return count;
}

void DataFile::VerifyWhole(ContentFingerprint* fingerprint) {
    for (std::size_t index = 0;; ++index) {
        const std::size_t count = ReadBlock();
        if (count == 0) {
            if (index != checked_->blockCount()) ThrowChanged();
            break;
        }
        const std::string_view block(buffer_.data(), count);
        if (!checked_->Matches(index, block)) ThrowChanged();
        if (fingerprint != nullptr) fingerprint->Append(block);
    }
    if (::lseek(fd_.get(), 0, SEEK_SET) != 0) {
        throw SystemError("Cannot read data file '" + path_ + "'", errno);
    }
}

void DataFile::ThrowChanged() const {
    throw RunError("Data file '" + path_ +
                   "' has changed since it was checked; the load stopped before any line that "
                   "was not checked. Check the files again and start a new run.");
}

bool DataFile::Refill() {
    begin_ = end_ = 0;
    nextCarriageReturn_ = nextLineFeed_ = kNotSearched;
    if (endOfInput_) return false;
    end_ = ReadBlock();
    const std::string_view block(buffer_.data(), end_);
    if (checked_ != nullptr) {
        const bool same = end_ == 0 ? blockIndex_ == checked_->blockCount()
                                    : checked_->Matches(blockIndex_, block);
        if (!same) ThrowChanged();
    } else if (end_ > 0) {
        seal_.Append(block);
    }
    if (end_ == 0) {
        endOfInput_ = true;
        return false;
    }
    if (blockIndex_++ == 0) {
        PassOverByteOrderMark();
        // A file of nothing but the mark has no line.
        if (begin_ == end_) return Refill();
    }
    return true;
}

// Spreadsheets save "CSV UTF-8" with a byte-order mark, which would otherwise become part of
// the first name. UTF-16 and UTF-32 cannot be read as the system's text at all, so they are
// refused before any of their lines could be taken for format errors.
void DataFile::PassOverByteOrderMark() {
    using namespace std::string_view_literals;
    // UTF-32 LE's mark begins with UTF-16 LE's, so the longer marks are tried first.
    static constexpr std::pair<std::string_view, const char*> kWideMarks[] = {
        {"\xFF\xFE\0\0"sv, "UTF-32 LE"},
        {"\0\0\xFE\xFF"sv, "UTF-32 BE"},
        {"\xFF\xFE"sv, "UTF-16 LE"},
        {"\xFE\xFF"sv, "UTF-16 BE"},
    };
    const std::string_view start(buffer_.data(), std::min<std::size_t>(end_, 4));
    if (start.starts_with("\xEF\xBB\xBF")) {
        begin_ = 3;
        return;
    }
    for (const auto& [mark, encoding] : kWideMarks) {
        if (start.starts_with(mark)) {
            throw RunError("Data file '" + path_ + "' is encoded as " + encoding +
                           ". Save it as UTF-8, then start again.");
        }
    }
}

bool DataFile::SkipLineFeedAfterCarriageReturn() {
    if (begin_ == end_ && !Refill()) return false;
    if (pendingLineFeed_) {
        pendingLineFeed_ = false;
        if (buffer_[begin_] == '\n') ++begin_;
        if (begin_ == end_ && !Refill()) return false;
    }
    return true;
}

bool DataFile::AtEnd() { return !SkipLineFeedAfterCarriageReturn(); }

void DataFile::KeepOfSpanningLine(const char* bytes, std::size_t count) {
    const std::size_t room = kMaxLineBytes - std::min(spanningLine_.size(), kMaxLineBytes);
    if (count > room) {
        lineTooLong_ = true;
        count = room;
    }
    spanningLine_.append(bytes, count);
}

bool DataFile::ReadSpanningLine(std::string_view& line) {
    spanningLine_.clear();
    lineTooLong_ = false;
    KeepOfSpanningLine(buffer_.data() + begin_, end_ - begin_);
    while (Refill()) {
        const std::size_t lineEnd = FindLineEnd();
        KeepOfSpanningLine(buffer_.data() + begin_, lineEnd - begin_);
        if (lineEnd != end_) {
            ConsumeLineEnd(lineEnd);
            break;
        }
    }
    line = spanningLine_;
    return true;
}

void ThrowTooManyLines(const DataFile& file) {
    throw RunError("Data file '" + file.path() + "' has more lines than can be counted.");
}

}  // namespace orvenda
