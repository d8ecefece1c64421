#pragma once

// The program's own form of the records that cross to the account library. A text field that
// was never set reaches the library as a null pointer, which is not the same as empty text:
// the library leaves a null field of an update as the account has it, and writes nothing into
// a null field of a lookup.

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>

namespace orvenda {

// Bytes in the logon-hours bitmap: one bit per hour of the week.
inline constexpr std::size_t kLogonHoursBytes = 21;
using LogonHours = std::array<uint8_t, kLogonHoursBytes>;

// The bytes of a receive buffer for text, the size the library writes into at most.
inline constexpr std::size_t kReceiveTextBytes = 256;

// Account flags (UF_ bits) and expiry of a new user, the run's and the connection test's alike.
inline constexpr int32_t kLogonScript = 0x0001;            // UF_SCRIPT, which every account carries
inline constexpr int32_t kAccountDisabled = 0x0002;        // UF_ACCOUNTDISABLE
inline constexpr int32_t kPasswordNeverExpires = 0x10000;  // UF_DONT_EXPIRE_PASSWD
inline constexpr int32_t kNeverExpires = -1;               // TIMEQ_FOREVER

// The fields in the library's order.
struct UserRecord {
    std::optional<std::string> name;
    std::optional<std::string> password;
    int32_t password_age = 0;
    std::optional<std::string> home_dir;
    std::optional<std::string> comment;  // the account's description
    int32_t flags = 0;
    std::optional<std::string> script_path;
    std::optional<std::string> full_name;
    std::optional<std::string> usr_comment;
    std::optional<std::string> workstations;
    int32_t last_logon = 0;
    int32_t last_logoff = 0;
    int32_t acct_expires = 0;
    std::optional<LogonHours> logon_hours;  // unset: no restriction
    int32_t bad_pw_count = 0;
    std::optional<std::string> profile;
    std::optional<std::string> home_dir_drive;
    int32_t password_expired = 0;

    bool operator==(const UserRecord&) const = default;
};

struct GroupRecord {
    std::optional<std::string> name;
    std::optional<std::string> comment;

    bool operator==(const GroupRecord&) const = default;
};

// The blank receive values a record is filled with before the library reads an account into
// it: text as 256 spaces, logon hours as 21 bytes of 255.
std::string BlankText();
LogonHours BlankLogonHours();

// A group record whose two fields are blank receive buffers.
GroupRecord BlankGroupRecord();

}  // namespace orvenda
