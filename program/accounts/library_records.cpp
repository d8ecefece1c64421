/*
 * Converts the program's records to the C library's form and back. A constructor copies each set
 * text into a buffer held by the narrow object and points the library's record at it; unset text
 * becomes a null pointer. After the call, CopyBackInto moves the results into the program's
 * record. For users, both directions walk the same two field tables, so they cannot disagree on
 * which fields match.
 */
#include "program/accounts/library_records.h"

#include <algorithm>

namespace orvenda::halvern {
namespace {

// Halvern's record, declared at global scope by its C header. Named here because
// "int32_t ::UserRecord::*" would read as a member of int32_t.
using LibraryUserRecord = ::UserRecord;

// Pairs a text member of the program's record with its counterpart in the library's record, as
// pointers to members.
struct TextField {
    std::optional<std::string> UserRecord::*program;
    char* LibraryUserRecord::*library;
};

// A row's position is also the index of its buffer in texts_. A text field without a row here
// would cross in neither direction.
constexpr std::array<TextField, 10> kUserTextFields{{
    {&UserRecord::name, &::UserRecord::name},
    {&UserRecord::password, &::UserRecord::password},
    {&UserRecord::home_dir, &::UserRecord::home_dir},
    {&UserRecord::comment, &::UserRecord::comment},
    {&UserRecord::script_path, &::UserRecord::script_path},
    {&UserRecord::full_name, &::UserRecord::full_name},
    {&UserRecord::usr_comment, &::UserRecord::usr_comment},
    {&UserRecord::workstations, &::UserRecord::workstations},
    {&UserRecord::profile, &::UserRecord::profile},
    {&UserRecord::home_dir_drive, &::UserRecord::home_dir_drive},
}};

struct NumberField {
    int32_t UserRecord::*program;
    int32_t LibraryUserRecord::*library;
};

constexpr std::array<NumberField, 7> kUserNumberFields{{
    {&UserRecord::password_age, &::UserRecord::password_age},
    {&UserRecord::flags, &::UserRecord::flags},
    {&UserRecord::last_logon, &::UserRecord::last_logon},
    {&UserRecord::last_logoff, &::UserRecord::last_logoff},
    {&UserRecord::acct_expires, &::UserRecord::acct_expires},
    {&UserRecord::bad_pw_count, &::UserRecord::bad_pw_count},
    {&UserRecord::password_expired, &::UserRecord::password_expired},
}};

// The library's pointer for one text field: a narrow copy of set text, kept in `copy`, or null.
char* SendText(const std::optional<std::string>& text, std::optional<NarrowText>& copy) {
    // The copy stays empty for unset text, which is how TakeBackText later knows to leave the
    // field unset.
    if (!text) return nullptr;
    return copy.emplace(*text).data();
}

void TakeBackText(const std::optional<NarrowText>& copy, std::optional<std::string>& text) {
    if (copy) text = copy->Text();
}

}  // namespace

NarrowText::NarrowText(const std::string& text) : buffer_(text) {
    // Gives the library its full room to write: "abc" grows to 256 bytes, the rest NUL, while a
    // text of 300 bytes keeps its length.
    buffer_.resize(std::max(buffer_.size(), kReceiveTextBytes), '\0');
}

NarrowUserRecord::NarrowUserRecord(const UserRecord& record) {
    for (std::size_t i = 0; i < kUserTextFields.size(); ++i) {
        record_.*kUserTextFields[i].library =
            SendText(record.*kUserTextFields[i].program, texts_[i]);
    }
    for (const NumberField& number : kUserNumberFields) {
        record_.*number.library = record.*number.program;
    }
    // The library gets a copy of the bitmap, never the caller's array; unset hours leave the
    // pointer as record_ starts it.
    if (record.logon_hours) record_.logon_hours = logonHours_.emplace(*record.logon_hours).data();
}

void NarrowUserRecord::CopyBackInto(UserRecord& record) const {
    for (std::size_t i = 0; i < kUserTextFields.size(); ++i) {
        TakeBackText(texts_[i], record.*kUserTextFields[i].program);
    }
    for (const NumberField& number : kUserNumberFields) {
        // Numbers have no unset state, so they are taken back every time.
        record.*number.program = record_.*number.library;
    }
    if (logonHours_) record.logon_hours = *logonHours_;
}

NarrowGroupRecord::NarrowGroupRecord(const GroupRecord& record) {
    record_.name = SendText(record.name, name_);
    record_.comment = SendText(record.comment, comment_);
}

void NarrowGroupRecord::CopyBackInto(GroupRecord& record) const {
    TakeBackText(name_, record.name);
    TakeBackText(comment_, record.comment);
}

}  // namespace orvenda::halvern
