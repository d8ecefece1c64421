#include "program/load/pending_password.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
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
constexpr std::string_view kUnconfirmed = "unconfirmed\n";
constexpr mode_t kRecordMode = 0600;

std::string RecordText(const HeldPassword& held) {
    std::string text;
    for (const auto& [label, value] :
         {std::pair{kServer, &held.server}, {kUser, &held.userName}, {kPassword, &held.password}}) {
        text.append(label).append(*value).append("\n");
    }
    if (held.unconfirmed) text.append(kUnconfirmed);
    return text;
}

// The next record of `text`, which it takes off; nothing when it is incomplete. An incomplete
// one was cut short before it was saved, so before its create was sent.
std::optional<HeldPassword> TakeRecord(std::string_view& text) {
    HeldPassword held;
    std::string_view rest = text;
    for (const auto& [label, value] :
         {std::pair{kServer, &held.server}, {kUser, &held.userName}, {kPassword, &held.password}}) {
        const std::size_t end = rest.find('\n');
        if (!rest.starts_with(label) || end == std::string_view::npos) return std::nullopt;
        value->assign(rest.substr(label.size(), end - label.size()));
        rest.remove_prefix(end + 1);
    }
    if (held.userName.empty()) return std::nullopt;
    held.unconfirmed = rest.starts_with(kUnconfirmed);
    if (held.unconfirmed) rest.remove_prefix(kUnconfirmed.size());
    text = rest;
    return held;
}

[[noreturn]] void FailToWrite(const std::string& path) {
    throw SystemError("Cannot write the " + std::string(kWhat) + " '" + path + "'", errno);
}

}  // namespace

std::string WorkerPendingPasswordFileName(std::size_t dcIndex, int32_t slot) {
    return std::string(kPendingPasswordFileName) + "." + std::to_string(dcIndex) + "." +
           std::to_string(slot);
}

PendingPassword::PendingPassword(std::string_view fileName)
    : path_(platform::system::StateFolder() + "/" + std::string(fileName)),
      fd_(OpenRegularFile(path_, O_RDWR | O_CREAT, kRecordMode, kWhat)) {
    if (::fchmod(fd_.get(), kRecordMode) != 0) {
        throw SystemError("Cannot open the " + std::string(kWhat) + " '" + path_ + "'", errno);
    }
    // Its name lasts through a crash as its content does.
    SyncFolderOf(path_, kWhat);
    const std::string text = ReadAll(fd_, path_, kWhat);
    std::string_view rest = text;
    while (const std::optional<HeldPassword> held = TakeRecord(rest)) held_.push_back(*held);
    // What follows the last whole record was never sent: new records go in its place.
    if (!rest.empty() &&
        ::ftruncate(fd_.get(), static_cast<off_t>(text.size() - rest.size())) != 0) {
        FailToWrite(path_);
    }
}

PendingPassword::~PendingPassword() {
    if (held_.empty()) ::unlink(path_.c_str());
}

const HeldPassword* PendingPassword::inFlight() const {
    return held_.empty() || held_.back().unconfirmed ? nullptr : &held_.back();
}

void PendingPassword::Hold(HeldPassword password) {
    // Written at the end (the descriptor is not in append mode), after the records held.
    if (::lseek(fd_.get(), 0, SEEK_END) < 0) FailToWrite(path_);
    const off_t length = ::lseek(fd_.get(), 0, SEEK_CUR);
    try {
        WriteAll(fd_, RecordText(password), path_, kWhat);
        // On disk before the account it belongs to can exist.
        SyncToDisk(fd_, path_, kWhat);
    } catch (const RunError&) {
        // A record cut short is dropped as never sent; the reason for the stop is the failure.
        if (::ftruncate(fd_.get(), length) == 0) ::lseek(fd_.get(), length, SEEK_SET);
        throw;
    }
    held_.push_back(std::move(password));
}

void PendingPassword::MarkInFlightUnconfirmed() {
    if (inFlight() == nullptr) return;
    if (::lseek(fd_.get(), 0, SEEK_END) < 0) FailToWrite(path_);
    WriteAll(fd_, kUnconfirmed, path_, kWhat);
    SyncToDisk(fd_, path_, kWhat);
    held_.back().unconfirmed = true;
}

void PendingPassword::Drop(const HeldPassword& password) {
    const auto found = std::ranges::find(held_, password);
    if (found == held_.end()) return;
    if (found + 1 == held_.end()) {
        const off_t end = ::lseek(fd_.get(), 0, SEEK_END);
        const auto length = static_cast<off_t>(RecordText(password).size());
        if (end < length || ::ftruncate(fd_.get(), end - length) != 0) FailToWrite(path_);
        held_.pop_back();
        return;
    }
    held_.erase(found);
    Rewrite();
}

void PendingPassword::Clear() {
    if (::ftruncate(fd_.get(), 0) != 0) FailToWrite(path_);
    held_.clear();
}

void PendingPassword::Rewrite() {
    std::string text;
    for (const HeldPassword& held : held_) text += RecordText(held);
    ReplaceFile(path_, text, kRecordMode, kWhat);
    fd_ = OpenRegularFile(path_, O_RDWR, 0, kWhat);
}

}  // namespace orvenda
