#pragma once

// Fuzz input as a data file: the bytes go into an anonymous in-memory file that the data-file
// code opens by path, as it opens a real one.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

#include "platform/system/file_descriptor.h"

namespace orvenda::fuzz {

using platform::system::FileDescriptor;

class DataFileInput {
  public:
    // The first input byte is a control byte. From 0xF0 up, the rest of the input follows a
    // comment line that ends 0 to 15 bytes before the first mebibyte, so that its lines
    // straddle the reader's buffer boundary (one mebibyte); below that, the rest is the file.
    explicit DataFileInput(std::span<const uint8_t> input);
    DataFileInput(const DataFileInput&) = delete;
    DataFileInput& operator=(const DataFileInput&) = delete;

    const std::string& path() const { return path_; }

    // The physical lines of the file as the format counts them: each ends at CR LF, at a lone
    // CR or at a lone LF, a UTF-8 byte-order mark at the start is no part of them, and bytes
    // after the last line end make one more line.
    int32_t ExpectedLineCount() const { return lineCount_; }

    // True when the file starts with a UTF-16 or UTF-32 byte-order mark: the reader refuses it.
    bool IsWideEncoding() const { return wideEncoding_; }

  private:
    FileDescriptor fd_;
    std::string path_;
    int32_t lineCount_ = 0;
    bool wideEncoding_ = false;
};

}  // namespace orvenda::fuzz
