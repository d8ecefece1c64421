#include "program/datafiles/pending_password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>
#include <utility>

#include "platform/system/program_folder.h"
#include "program/run/program_file.h"
#include "program/run/run_error.h"

namespace orvenda {
namespace {

constexpr std::string_view kWhat = "pending password record";
constexpr std::string_view kServer = "server: ";
constexpr std::string_view kUser = "user: ";
constexpr std::string_view kPassword = "password: ";

std::string RecordText(const HeldPassword& held) {
    std::string text;
    for (const auto& [label, value] :
         {std::pair{kServer, &held.server}, {kUser, &held.userName}, {kPassword, &held.password}}) {
        text.append(label).append(*value).append("\n");
    }
    return text;
}

// The record in `text`; nothing when it is empty or incomplete. An incomplete one was cut
// short before it was saved, so before its create was sent.
std::optional<HeldPassword> ParseRecord(std::string_view text) {
    HeldPassword held;
    for (const auto& [label, value] :
         {std::pair{kServer, &held.server}, {kUser, &held.userName}, {kPassword, &held.password}}) {
        const std::size_t end = text.find('\n');
        if (!text.starts_with(label) || end == std::string_view::npos) return std::nullopt;
        value->assign(text.substr(label.size(), end - label.size()));
        text.remove_prefix(end + 1);
    }
    if (!text.empty() || held.userName.empty()) return std::nullopt;
    return held;
}

}  // namespace

std::string WorkerPendingPasswordFileName(std::size_t dcIndex, int32_t slot) {
    return std::string(kPendingPasswordFileName) + "." + std::to_string(dcIndex) + "." +
           std::to_string(slot);
}

PendingPassword::PendingPassword(std::string_view fileName)
    : path_(platform::system::StateFolder() + "/" + std::string(fileName)),
      fd_(OpenRegularFile(path_, O_RDWR | O_CREAT, 0600, kWhat)) {
    if (::fchmod(fd_.get(), 0600) != 0) {
        throw SystemError("Cannot open the " + std::string(kWhat) + " '" + path_ + "'", errno);
    }
    // Its name lasts through a crash as its content does.
    SyncFolderOf(path_, kWhat);
    held_ = ParseRecord(ReadAll(fd_, path_, kWhat));
}

PendingPassword::~PendingPassword() {
    if (!held_) ::unlink(path_.c_str());
}

void PendingPassword::Hold(HeldPassword password) {
    Clear();
    const std::string text = RecordText(password);
    // Written at the start (the descriptor is not in append mode), over an empty file.
    if (::lseek(fd_.get(), 0, SEEK_SET) < 0) {
        throw SystemError("Cannot write the " + std::string(kWhat) + " '" + path_ + "'", errno);
    }
    WriteAll(fd_, text, path_, kWhat);
    // On disk before the account it belongs to can exist.
    SyncToDisk(fd_, path_, kWhat);
    held_ = std::move(password);
}

void PendingPassword::Clear() {
    if (::ftruncate(fd_.get(), 0) != 0) {
        throw SystemError("Cannot write the " + std::string(kWhat) + " '" + path_ + "'", errno);
    }
    held_.reset();
}

}  // namespace orvenda
