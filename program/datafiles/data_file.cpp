#include "program/datafiles/data_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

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

DataFile::DataFile(std::string path)
    : path_(std::move(path)), fd_(OpenRegularFile(path_)), buffer_(ContentSeal::kBlockBytes) {}

DataFile::DataFile(std::string path, const ContentSeal& checked) : DataFile(std::move(path)) {
    checked_ = &checked;
    VerifyWhole();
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

void DataFile::VerifyWhole() {
    for (std::size_t index = 0;; ++index) {
        const std::size_t count = ReadBlock();
        if (count == 0) {
            if (index != checked_->blockCount()) ThrowChanged();
            break;
        }
        if (!checked_->Matches(index, std::string_view(buffer_.data(), count))) ThrowChanged();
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
    ++blockIndex_;
    return true;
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
        const auto* cr = static_cast<const char*>(std::memchr(buffer_.data(), '\r', end_));
        if (cr != nullptr) {
            const auto length = static_cast<std::size_t>(cr - buffer_.data());
            KeepOfSpanningLine(buffer_.data(), length);
            ConsumeLineEnd(length);
            break;
        }
        KeepOfSpanningLine(buffer_.data(), end_);
    }
    line = spanningLine_;
    return true;
}

void ThrowTooManyLines(const DataFile& file) {
    throw RunError("Data file '" + file.path() + "' has more lines than can be counted.");
}

}  // namespace orvenda
