#include "program/datafiles/passwords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>
#include <utility>

#include "platform/system/program_folder.h"
#include "platform/system/text_conversion.h"
#include "platform/system/unicode_text.h"
#include "program/datafiles/strong_password.h"
#include "program/run/kept_file.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"
#include "program/run/run_state.h"
#include "program/run/two_column_line.h"

namespace orvenda {
namespace {

constexpr std::size_t kNameCharactersInPassword = 5;

// 100 to 998: the integer part of r × 899 plus 100 for r uniform in [0, 1).
int RandomPasswordNumber() {
    static std::mt19937 generator{std::random_device{}()};
    std::uniform_int_distribution<int> number(100, 998);
    return number(generator);
}

// The first characters of the name in lower case, in the code page the name is written in.
std::string LowerCasePrefix(const std::string& name) {
    namespace sys = platform::system;
    const std::string codePage = sys::ProcessCodePage();
    const std::u32string characters = sys::DecodeUtf8(sys::NarrowToUtf8(name, codePage)).characters;
    std::string prefix;
    const std::size_t count = std::min(characters.size(), kNameCharactersInPassword);
    for (std::size_t i = 0; i < count; ++i)
        sys::AppendUtf8(prefix, sys::ToLowerCase(characters[i]));
    return sys::Utf8ToNarrow(prefix, codePage);
}

constexpr std::string_view kWhat = "password file";

// A new password file; the earlier one is kept aside, so that no run ever destroys the
// passwords of accounts it created.
FileDescriptor ReplacePasswordFile(const std::string& path) {
    KeepEarlierFile(path, kWhat);
    return CreateFreshFile(path, 0600, kWhat);
}

// The password file of the interrupted load, readable only by its owner, opened at its end;
// nothing when there is none.
FileDescriptor OpenPasswordFileToAppend(const std::string& path) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 && errno == ENOENT) return FileDescriptor(-1);
    FileDescriptor file = OpenRegularFile(path, O_RDWR, 0, kWhat);
    if (::fchmod(file.get(), 0600) != 0 || ::lseek(file.get(), 0, SEEK_END) < 0) {
        throw SystemError("Cannot open the " + std::string(kWhat) + " '" + path + "'", errno);
    }
    return file;
}

// The file's two heading lines.
std::string Heading() {
    return TwoColumnLine("User", "Password") + TwoColumnLine("----", "--------");
}

// The last line of the file, after its two heading lines; empty when there is none.
std::string LastDataLine(const FileDescriptor& file, const std::string& path) {
    const std::string text = ReadAll(file, path, kWhat);
    constexpr std::string_view kLineEnd = "\r\n";
    if (!text.ends_with(kLineEnd)) return {};
    const std::size_t end = text.size() - kLineEnd.size();
    const std::size_t previousEnd = text.rfind(kLineEnd, end - 1);
    if (previousEnd == std::string::npos) return {};
    const std::size_t start = previousEnd + kLineEnd.size();
    if (start < Heading().size()) return {};
    return text.substr(start);
}

}  // namespace

PasswordFile::PasswordFile(Start start)
    : path_(platform::system::StateFolder() + "/" + kPasswordFileName),
      fd_(start == Start::Append ? OpenPasswordFileToAppend(path_) : FileDescriptor(-1)) {
    if (fd_.valid()) {
        length_ = ::lseek(fd_.get(), 0, SEEK_CUR);
        unsettledLine_ = LastDataLine(fd_, path_);
        return;
    }
    fd_ = ReplacePasswordFile(path_);
    const std::string heading = Heading();
    WriteAll(fd_, heading, path_, kWhat);
    SyncToDisk(fd_, path_, kWhat);
    SyncFolderOf(path_, kWhat);
    length_ = static_cast<off_t>(heading.size());
}

void PasswordFile::WriteLine(std::string_view first, std::string_view second) {
    const std::string line = TwoColumnLine(first, second);
    try {
        WriteAll(fd_, line, path_, kWhat);
        // On disk before the account it belongs to can exist.
        SyncToDisk(fd_, path_, kWhat);
    } catch (const RunError&) {
        // The run stops with this failure, and no account gets this line's password. The cut
        // may fail as well on a failing disk; the reason for the stop is the first failure.
        try {
            CutBackTo(length_);
        } catch (const RunError&) {
        }
        throw;
    }
    lastLineStart_ = length_;
    length_ += static_cast<off_t>(line.size());
}

void PasswordFile::TakeBackLastLine() {
    if (!lastLineStart_) return;
    CutBackTo(*lastLineStart_);
    lastLineStart_.reset();
}

std::optional<std::string> PasswordFile::TakeOverUnsettledLine(std::string_view userName) {
    if (unsettledLine_.empty()) return std::nullopt;
    std::string prefix = TwoColumnLine(userName, "");
    prefix.resize(prefix.size() - 2);  // without its line end
    if (!unsettledLine_.starts_with(prefix)) return std::nullopt;
    const std::string line = std::exchange(unsettledLine_, {});
    // Not this run's to take back: the account it names may exist since the interrupted load.
    lastLineStart_.reset();
    return line.substr(prefix.size(), line.size() - prefix.size() - 2);
}

void PasswordFile::CutBackTo(off_t length) {
    if (::ftruncate(fd_.get(), length) != 0 || ::lseek(fd_.get(), length, SEEK_SET) < 0) {
        throw SystemError("Cannot write the " + std::string(kWhat) + " '" + path_ + "'", errno);
    }
    SyncToDisk(fd_, path_, kWhat);
    length_ = length;
}

bool GeneratesPasswords() {
    return glPasswordOption == kPasswordRandom || glPasswordOption == kPasswordStrong;
}

std::string MakePassword(const std::string& userName, PasswordFile* file,
                         std::string_view fullName) {
    std::string password;
    switch (glPasswordOption) {
        case kPasswordUserName:
            return userName;
        case kPasswordRandom:
        case kPasswordStrong:
            if (file != nullptr) {
                if (std::optional<std::string> kept = file->TakeOverUnsettledLine(userName)) {
                    return *kept;
                }
            }
            password = glPasswordOption == kPasswordRandom
                           ? LowerCasePrefix(userName) + std::to_string(RandomPasswordNumber())
                           : MakeStrongPassword(glTargetMinPasswordLength, userName, fullName);
            break;
        default:
            return {};
    }
    if (file != nullptr) file->WriteLine(userName, password);
    return password;
}

}  // namespace orvenda
