#pragma once

// The library's form of the program's texts and records for the length of one call: narrow,
// NUL-terminated copies that the library reads and may write into, and the way back into the
// program's variables once the call has returned.

#include <array>
#include <optional>
#include <string>

#include "library/halvern.h"
#include "program/accounts/account_records.h"

namespace orvenda::halvern {

// A narrow copy of one text. It always has room for the 256 bytes a receive buffer takes, so
// that the library can never write past it, whatever the length of the text it started from.
class NarrowText {
  public:
    explicit NarrowText(const std::string& text);

    char* data() { return buffer_.data(); }

    // What the copy holds now, up to its first NUL.
    std::string Text() const { return buffer_.c_str(); }

  private:
    std::string buffer_;
};

// A user record as the library takes it: each set text field its own narrow copy, each unset
// one a null pointer, the logon hours (when set) a pointer to a copy of their 21 bytes.
class NarrowUserRecord {
  public:
    explicit NarrowUserRecord(const UserRecord& record);
    NarrowUserRecord(const NarrowUserRecord&) = delete;
    NarrowUserRecord& operator=(const NarrowUserRecord&) = delete;

    ::UserRecord* get() { return &record_; }

    // Makes visible in `record` whatever the library wrote: each set text up to its first NUL,
    // the 21 logon-hours bytes and the numbers.
    void CopyBackInto(UserRecord& record) const;

  private:
    std::array<std::optional<NarrowText>, 10> texts_;
    std::optional<LogonHours> logonHours_;
    ::UserRecord record_{};
};

// A group record as the library takes it, in the same way.
class NarrowGroupRecord {
  public:
    explicit NarrowGroupRecord(const GroupRecord& record);
    NarrowGroupRecord(const NarrowGroupRecord&) = delete;
    NarrowGroupRecord& operator=(const NarrowGroupRecord&) = delete;

    ::GroupRecord* get() { return &record_; }
    void CopyBackInto(GroupRecord& record) const;

  private:
    std::optional<NarrowText> name_;
    std::optional<NarrowText> comment_;
    ::GroupRecord record_{};
};

}  // namespace orvenda::halvern
