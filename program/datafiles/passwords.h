#pragma once

// First passwords for new users, and the generated-password file that records random ones.

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

#include "platform/system/file_descriptor.h"

namespace orvenda {

using platform::system::FileDescriptor;

inline constexpr const char* kPasswordFileName = "UserPass.txt";

// "UserPass.txt" beside the program, created afresh so that only the account running the
// program can read or write it. An earlier one is kept beside it under a name with its date and
// time. Each line is written and saved to disk at once, before the account it names is added,
// and taken back when that add creates no account, so the file names exactly the accounts the
// run created.
class PasswordFile {
  public:
    // Fresh: a new file, the earlier one kept aside. Append: the file of the interrupted load
    // that this run resumes, kept as it is and added to (a new one when there is none).
    enum class Start { Fresh, Append };

    // Creates or opens the file, which begins with two heading lines; raises a RunError with
    // the system's reason when it cannot.
    explicit PasswordFile(Start start = Start::Fresh);
    PasswordFile(const PasswordFile&) = delete;
    PasswordFile& operator=(const PasswordFile&) = delete;

    const std::string& path() const { return path_; }

    // Appends a line and saves it to disk. A line that cannot be written whole is not left
    // half-written.
    void WriteLine(std::string_view first, std::string_view second);

    // Takes the line written last out of the file again and saves the file, for an add that
    // created no account. Does nothing when there is no such line (taken back already).
    void TakeBackLastLine();

    // Appending: the password on the interrupted load's last line when that line names
    // `userName`, once. The load may have stopped during that user's add, before or after it
    // made the account; made now with the same password, or found made, the line holds either
    // way, so it is kept and no second line is written.
    std::optional<std::string> TakeOverUnsettledLine(std::string_view userName);

  private:
    // Cuts the file back to `length` bytes and saves it; raises a RunError when it cannot.
    void CutBackTo(off_t length);

    std::string path_;
    FileDescriptor fd_;
    off_t length_ = 0;                    // what has been written and saved
    std::optional<off_t> lastLineStart_;  // where the line written last starts
    std::string unsettledLine_;           // appending: the interrupted load's last line
};

// Whether the run's password policy makes passwords that the password file records.
bool GeneratesPasswords();

// The password for a new user under the run's password policy (glPasswordOption): empty, the
// user's name, or a random or strong one, which is also written to `file` with the name. A
// strong password holds no part of `fullName`.
std::string MakePassword(const std::string& userName, PasswordFile* file,
                         std::string_view fullName = {});

}  // namespace orvenda
