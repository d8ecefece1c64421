#include "program/datafiles/data_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "program/run/run_error.h"

namespace orvenda {
namespace {
constexpr std::size_t kBufferSize = 1 << 20;
}

DataFile::DataFile(std::string path)
    : path_(std::move(path)),
      fd_(::open(path_.c_str(), O_RDONLY | O_CLOEXEC)),
      buffer_(kBufferSize) {
    if (!fd_.valid()) throw SystemError("Cannot open data file '" + path_ + "'", errno);
}

bool DataFile::Refill() {
    begin_ = end_ = 0;
    if (endOfInput_) return false;
    for (;;) {
        const ssize_t count = ::read(fd_.get(), buffer_.data(), buffer_.size());
        if (count > 0) {
            end_ = static_cast<std::size_t>(count);
            return true;
        }
        if (count == 0) {
            endOfInput_ = true;
            return false;
        }
        if (errno != EINTR) throw SystemError("Cannot read data file '" + path_ + "'", errno);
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

bool DataFile::ReadSpanningLine(std::string_view& line) {
    spanningLine_.assign(buffer_.data() + begin_, end_ - begin_);
    while (Refill()) {
        const auto* cr = static_cast<const char*>(std::memchr(buffer_.data(), '\r', end_));
        if (cr != nullptr) {
            const auto length = static_cast<std::size_t>(cr - buffer_.data());
            spanningLine_.append(buffer_.data(), length);
            ConsumeLineEnd(length);
            break;
        }
        spanningLine_.append(buffer_.data(), end_);
    }
    line = spanningLine_;
    return true;
}

void ThrowTooManyLines(const DataFile& file) {
    throw RunError("Data file '" + file.path() + "' has more lines than can be counted.");
}

}  // namespace orvenda
