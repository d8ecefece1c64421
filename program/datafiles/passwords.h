#pragma once

// First passwords for new users, and the generated-password file that records random ones.

#include <string>
#include <string_view>

#include "program/datafiles/file_descriptor.h"

namespace orvenda {

inline constexpr const char* kPasswordFileName = "UserPass.txt";

// "UserPass.txt" beside the program, created afresh so that only the account running the
// program can read or write it. An earlier one is kept beside it under a name with its date and
// time. Each line is written and saved to disk at once, before the account it names is added.
class PasswordFile {
  public:
    // Creates the file with its two heading lines; raises a RunError with the system's reason
    // when it cannot.
    PasswordFile();
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;

    const std::string& path() const { return path_; }

    void WriteLine(std::string_view first, std::string_view second);

  private:
    std::string path_;
    FileDescriptor fd_;
};

// The password for a new user under the run's password policy (glPasswordOption): empty, the
// user's name, or a random one, which is also written to `file` with the name.
std::string MakePassword(const std::string& userName, PasswordFile* file);

}  // namespace orvenda
