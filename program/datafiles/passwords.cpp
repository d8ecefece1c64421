#include "program/datafiles/passwords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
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

// The records that the workers of a spread load left in the state folder.
std::vector<std::unique_ptr<PendingPassword>> WorkerRecordsLeft() {
    std::vector<std::unique_ptr<PendingPassword>> records;
    const std::string prefix = std::string(kPendingPasswordFileName) + ".";
    std::error_code unreadable;
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::system::StateFolder(), unreadable)) {
        const std::string name = entry.path().filename().string();
        if (!name.starts_with(prefix)) continue;
        auto record = std::make_unique<PendingPassword>(name);
        if (record->held()) records.push_back(std::move(record));
    }
    return records;
}

// The file's two heading lines.
std::string Heading() {
    return TwoColumnLine("User", "Password") + TwoColumnLine("----", "--------");
}

}  // namespace

PasswordFile::PasswordFile(Start start, CreateFinisher finishCreate)
    : path_(platform::system::StateFolder() + "/" + kPasswordFileName),
      finishCreate_(std::move(finishCreate)),
      workerRecords_(WorkerRecordsLeft()),
      fd_(-1) {
    // A password left pending belongs in the file of the load that made it, before a fresh
    // run keeps that file aside.
    if (pending_.held() || !workerRecords_.empty() || start == Start::Append) {
        fd_ = OpenPasswordFileToAppend(path_);
        if (fd_.valid()) {
            length_ = ::lseek(fd_.get(), 0, SEEK_CUR);
        } else {
            StartNewFile();
        }
        if (pending_.held()) SettleByAskingTheTarget(pending_);
        for (const auto& record : workerRecords_) SettleByAskingTheTarget(*record);
        workerRecords_.clear();
    }
    if (start == Start::Fresh) StartNewFile();
}

void PasswordFile::StartNewFile() {
    fd_ = ReplacePasswordFile(path_);
    const std::string heading = Heading();
    WriteAll(fd_, heading, path_, kWhat);
    SyncToDisk(fd_, path_, kWhat);
    SyncFolderOf(path_, kWhat);
    length_ = static_cast<off_t>(heading.size());
}

void PasswordFile::Hold(const std::string& server, const std::string& userName,
                        const std::string& password) {
    if (pending_.held()) SettleByAskingTheTarget(pending_);
    pending_.Hold({server, userName, password});
}

void PasswordFile::Settle(bool created) {
    if (created) WriteLine(TwoColumnLine(pending_.held()->userName, pending_.held()->password));
    pending_.Clear();
}

void PasswordFile::Record(const std::string& userName, const std::string& password) {
    WriteLine(TwoColumnLine(userName, password));
}

void PasswordFile::SettleByAskingTheTarget(PendingPassword& record) {
    const HeldPassword& held = *record.held();
    // The password was held only once its user was found missing: a user there now is the
    // one its create made.
    const std::optional<bool> exists = finishCreate_(held);
    if (!exists) {
        throw RunError("Cannot tell whether the user '" + held.userName +
                       "' was created before the load stopped: the target does not answer. Its "
                       "password is kept in '" +
                       record.path() + "'. Start again once the target answers.");
    }
    const std::string line = TwoColumnLine(held.userName, held.password);
    // Already there when the load stopped between writing the line and clearing the record.
    if (*exists && !Lists(line)) WriteLine(line);
    record.Clear();
}

bool PasswordFile::Lists(const std::string& line) const {
    const FileDescriptor file = OpenRegularFile(path_, O_RDONLY, 0, kWhat);
    return ("\r\n" + ReadAll(file, path_, kWhat)).find("\r\n" + line) != std::string::npos;
}

void PasswordFile::WriteLine(const std::string& line) {
    try {
        WriteAll(fd_, line, path_, kWhat);
        // On disk before the account's pending password is cleared.
        SyncToDisk(fd_, path_, kWhat);
    } catch (const RunError&) {
        // The run stops with this failure, and the password stays pending. The cut may fail
        // as well on a failing disk; the reason for the stop is the first failure.
        if (::ftruncate(fd_.get(), length_) == 0) ::lseek(fd_.get(), length_, SEEK_SET);
        throw;
    }
    length_ += static_cast<off_t>(line.size());
}

bool GeneratesPasswords() {
    return glPasswordOption == kPasswordRandom || glPasswordOption == kPasswordStrong;
}

std::string MakePassword(const std::string& userName, std::string_view fullName) {
    switch (glPasswordOption) {
        case kPasswordUserName:
            return userName;
        case kPasswordRandom:
            return LowerCasePrefix(userName) + std::to_string(RandomPasswordNumber());
        case kPasswordStrong:
            return MakeStrongPassword(glTargetMinPasswordLength, userName, fullName);
        default:
            return {};
    }
}

}  // namespace orvenda
