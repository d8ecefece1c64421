#pragma once

// A copy of the generated passwords that a new load records in the password file, in a file
// the operator names (batch --passwords-out), for the tool that hands the passwords on.

#include <sys/types.h>

#include <string>

#include "platform/system/file_descriptor.h"
#include "program/run/run_state.h"

namespace orvenda {

using platform::system::FileDescriptor;

// The password file's two heading lines.
std::string PasswordFileHeading();

// The line of `userName` with `password` in `format`: two columns ending in CRLF as in the
// password file, or "name:password" and a newline as chpasswd reads them.
std::string PasswordLine(PasswordCopyFormat format, const std::string& userName,
                         const std::string& password);

// Why a copy cannot be made at `path`: a file is there already, which is never replaced.
// Empty when it can.
std::string PasswordCopyRefusal(const std::string& path);

class PasswordCopy {
  public:
    // Creates the file at `path` with mode 0600, under the password file's heading in that
    // file's format. A file already there is never replaced: a RunError says so.
    PasswordCopy(std::string path, PasswordCopyFormat format);
    PasswordCopy(const PasswordCopy&) = delete;
    PasswordCopy& operator=(const PasswordCopy&) = delete;

    // Adds the line of `userName` with `password`, saved to disk.
    void Add(const std::string& userName, const std::string& password);

  private:
    std::string path_;
    PasswordCopyFormat format_;
    FileDescriptor fd_;
    off_t length_ = 0;  // what has been written and saved
};

}  // namespace orvenda
