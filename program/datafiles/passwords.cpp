#include "program/datafiles/passwords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <random>

#include "platform/system/program_folder.h"
#include "platform/system/text_conversion.h"
#include "platform/system/unicode_text.h"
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

// A fresh file rather than a truncated one, so that no earlier owner, mode or link survives.
int CreatePrivateFile(const std::string& path) {
    if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
        throw SystemError("Cannot replace the password file '" + path + "'", errno);
    }
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (fd < 0) throw SystemError("Cannot create the password file '" + path + "'", errno);
    return fd;
}

}  // namespace

PasswordFile::PasswordFile()
    : path_(platform::system::ProgramFolder() + "/" + kPasswordFileName),
      fd_(CreatePrivateFile(path_)) {
    // The process umask may have narrowed the mode; it must be exactly owner read and write.
    if (::fchmod(fd_.get(), 0600) != 0) {
        throw SystemError("Cannot protect the password file '" + path_ + "'", errno);
    }
    WriteLine("User", "Password");
    WriteLine("----", "--------");
}

void PasswordFile::WriteLine(std::string_view first, std::string_view second) {
    const std::string line = TwoColumnLine(first, second);
    std::size_t written = 0;
    while (written < line.size()) {
        const ssize_t count = ::write(fd_.get(), line.data() + written, line.size() - written);
        if (count < 0 && errno == EINTR) continue;
        if (count <= 0) {
            throw SystemError("Cannot write the password file '" + path_ + "'",
                              count < 0 ? errno : EIO);
        }
        written += static_cast<std::size_t>(count);
    }
}

std::string MakePassword(const std::string& userName, PasswordFile* file) {
    switch (glPasswordOption) {
        case kPasswordUserName:
            return userName;
        case kPasswordRandom: {
            std::string password =
                LowerCasePrefix(userName) + std::to_string(RandomPasswordNumber());
            if (file != nullptr) file->WriteLine(userName, password);
            return password;
        }
        default:
            return {};
    }
}

}  // namespace orvenda
