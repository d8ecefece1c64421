/*
 * Builds the records that the export tests pass through the C interface, and fills receive buffers
 * with known blanks so that a test can tell what a call wrote. A sending record points into texts
 * its object owns, and a receiving one points into that object's own arrays, so a record may be
 * used only while its object lives. The two member tables drive the filling and the snapshot of a
 * received user.
 */
#include "tests/library/halvern_fixture.h"

#include <cstring>

#include "platform/system/computer_name.h"

namespace halvern::testing {
namespace {

// The position in this table is also the index into ReceivedUser::buffers_, so the number of
// entries must match that array's ten buffers.
constexpr std::array<char * UserRecord::*, 10> kTextFields = {
    &UserRecord::name,           &UserRecord::password,     &UserRecord::home_dir,
    &UserRecord::comment,        &UserRecord::script_path,  &UserRecord::full_name,
    &UserRecord::usr_comment,    &UserRecord::workstations, &UserRecord::profile,
    &UserRecord::home_dir_drive,
};

constexpr std::array<int32_t UserRecord::*, 7> kNumbers = {
    &UserRecord::password_age,     &UserRecord::flags,        &UserRecord::last_logon,
    &UserRecord::last_logoff,      &UserRecord::acct_expires, &UserRecord::bad_pw_count,
    &UserRecord::password_expired,
};

void FillBlank(std::array<char, 257>& buffer) {
    buffer.fill(' ');
    buffer.back() = '\0';
}

// Copies the bytes of the object itself: for a pointer that is the address, not the text behind
// it.
template <typename T>
void Append(std::vector<uint8_t>& bytes, const T& value) {
    const auto* first = reinterpret_cast<const uint8_t*>(&value);
    bytes.insert(bytes.end(), first, first + sizeof value);
}

}  // namespace

HalvernTest::HalvernTest() : server(platform::system::ComputerName()) {}

UserToSend::UserToSend(std::string name) { Set(&UserRecord::name, std::move(name)); }

UserToSend& UserToSend::Set(char* UserRecord::*field, std::string text) {
    // Setting a field twice repoints it and keeps the earlier text in the list until the object
    // goes.
    record.*field = texts_.emplace_back(std::move(text)).data();
    return *this;
}

ReceivedUser::ReceivedUser() {
    for (std::size_t i = 0; i < kTextFields.size(); ++i) {
        FillBlank(buffers_[i]);
        record.*kTextFields[i] = buffers_[i].data();
    }
    logonHours_.fill(255);
    record.logon_hours = logonHours_.data();
}

// Reads through the record's pointer, so the field must not be null when a test asks for it.
std::string ReceivedUser::Text(char* UserRecord::*field) const { return record.*field; }

std::vector<uint8_t> ReceivedUser::LogonHours() const {
    return {logonHours_.begin(), logonHours_.end()};
}

std::vector<uint8_t> ReceivedUser::Snapshot() const {
    std::vector<uint8_t> bytes;
    for (const auto& buffer : buffers_) Append(bytes, buffer);
    Append(bytes, logonHours_);
    // The addresses are included so that a repointed field shows up even when no buffer changed.
    for (char* UserRecord::*field : kTextFields) Append(bytes, record.*field);
    for (int32_t UserRecord::*number : kNumbers) Append(bytes, record.*number);
    Append(bytes, record.logon_hours);
    return bytes;
}

ReceivedGroup::ReceivedGroup() {
    FillBlank(nameBuffer_);
    FillBlank(commentBuffer_);
    record.name = nameBuffer_.data();
    record.comment = commentBuffer_.data();
}

ResultText::ResultText() { FillBlank(buffer); }

std::string BlankText() { return std::string(256, ' '); }

}  // namespace halvern::testing
