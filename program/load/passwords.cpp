#include "program/load/passwords.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <random>
#include <utility>
#include <vector>

#include "platform/system/program_folder.h"
#include "platform/system/text_conversion.h"
#include "platform/system/unicode_text.h"
#include "program/accounts/domain_controllers.h"
#include "program/load/password_copy.h"
#include "program/load/strong_password.h"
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

// What the workers of a spread load that stopped left held joins the run's own record, to be
// settled with it; each worker's record goes once the run's holds it on disk.
void TakeOverWorkerRecords(PendingPassword& pending) {
    const std::string prefix = std::string(kPendingPasswordFileName) + ".";
    std::vector<std::string> names;
    std::error_code unreadable;
    for (const auto& entry :
         std::filesystem::directory_iterator(platform::system::StateFolder(), unreadable)) {
        std::string name = entry.path().filename().string();
        if (name.starts_with(prefix)) names.push_back(std::move(name));
    }
    for (const std::string& name : names) {
        PendingPassword record(name);
        for (const HeldPassword& held : record.held()) pending.Hold(held);
        record.Clear();
    }
}

}  // namespace

PasswordFile::PasswordFile(Start start, CreateFinisher finishCreate)
    : path_(platform::system::StateFolder() + "/" + kPasswordFileName),
      finishCreate_(std::move(finishCreate)),
      fd_(-1) {
    TakeOverWorkerRecords(pending_);
    // A password left pending belongs in the file of the load that made it, before a fresh
    // run keeps that file aside.
    if (!pending_.held().empty() || start == Start::Append) {
        fd_ = OpenPasswordFileToAppend(path_);
        if (fd_.valid()) {
            length_ = ::lseek(fd_.get(), 0, SEEK_CUR);
        } else {
            StartNewFile();
        }
        for (const HeldPassword& held : std::vector(pending_.held())) SettleLeftOver(held);
    }
    if (start == Start::Fresh) {
        StartNewFile();
        if (!gsPasswordCopyFile.empty()) copy_.emplace(gsPasswordCopyFile, glPasswordCopyFormat);
    }
}

void PasswordFile::StartNewFile() {
    fd_ = ReplacePasswordFile(path_);
    length_ = 0;
    AppendSaved(fd_, length_, PasswordFileHeading(), path_, kWhat);
    SyncFolderOf(path_, kWhat);
}

void PasswordFile::Hold(const std::string& server, const std::string& userName,
                        const std::string& password) {
    if (const HeldPassword* inFlight = pending_.inFlight()) SettleLeftOver(*inFlight);
    pending_.Hold({server, userName, password});
}

void PasswordFile::Settle(bool created) {
    const HeldPassword held = *pending_.inFlight();
    if (created) WritePassword(held.userName, held.password);
    pending_.Drop(held);
}

void PasswordFile::Record(const std::string& userName, const std::string& password) {
    WritePassword(userName, password);
}

bool PasswordFile::SettleOnOrKeep(const std::string& server) {
    const HeldPassword held = *pending_.inFlight();
    if (FindMadeOn(held, server).value_or(false)) return true;
    pending_.MarkInFlightUnconfirmed();
    return false;
}

void PasswordFile::SettleLeftOver(const HeldPassword& held) {
    if (SettleByAsking(held) || held.unconfirmed) return;
    // A resume on another controller of the domain: it answers for the dead one as after a
    // switch mid-load, and a user it does not hold may still be on the dead one.
    if (gbResumed && !SameController(held.server, gsServer)) {
        if (const std::optional<bool> there = FindMadeOn(held, gsServer)) {
            if (!*there) pending_.MarkInFlightUnconfirmed();
            return;
        }
    }
    throw RunError("Cannot tell whether the user '" + held.userName +
                   "' was created before the load stopped: the target does not answer. Its "
                   "password is kept in '" +
                   pending_.path() + "'. Start again once the target answers.");
}

bool PasswordFile::SettleByAsking(const HeldPassword& held) {
    const std::optional<bool> exists = FindMadeOn(held, held.server);
    if (!exists) return false;
    // Its own server holds no such user: the create never made it.
    if (!*exists) pending_.Drop(held);
    return true;
}

std::optional<bool> PasswordFile::FindMadeOn(const HeldPassword& held, const std::string& server) {
    // The password was held only once its user was found missing: a user there now is the
    // one its create made.
    HeldPassword there = held;
    there.server = server;
    const std::optional<bool> exists = finishCreate_(there);
    if (!exists || !*exists) return exists;
    // Already there when the load stopped between writing the line and clearing the record.
    if (!Lists(TwoColumnLine(held.userName, held.password))) {
        WritePassword(held.userName, held.password);
    }
    pending_.Drop(held);
    return true;
}

bool PasswordFile::Lists(const std::string& line) const {
    const FileDescriptor file = OpenRegularFile(path_, O_RDONLY, 0, kWhat);
    return ("\r\n" + ReadAll(file, path_, kWhat)).find("\r\n" + line) != std::string::npos;
}

void PasswordFile::WritePassword(const std::string& userName, const std::string& password) {
    // The copy first: a line it cannot take leaves the password pending, to be settled into
    // the file by a later run, as for a failure of the file itself.
    if (copy_) copy_->Add(userName, password);
    AppendSaved(fd_, length_, TwoColumnLine(userName, password), path_, kWhat);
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
