/*
 * Translates between the caller's user record and the platform's level 3 structure. One table
 * pairs the text fields and drives both directions: BuildUserInfo3 converts each into a block it
 * owns, and CopyUserInfo3 queues each for the caller's buffers. Numbers and logon hours are
 * handled by hand, so a new one needs its own line in each direction that carries it.
 */
#include "library/user_info3.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "library/conversions.h"
#include "library/receive_buffers.h"

namespace halvern {
namespace {

using netapi::USER_INFO_3;

// The text fields of a record and the members they travel in, in the order they are sent.
struct TextField {
    // Pointers to members, so one loop can reach the same field in any record or structure.
    char* UserRecord::*record;
    char* USER_INFO_3::*platform;
};

constexpr std::array<TextField, 10> kTextFields = {{
    {&UserRecord::name, &USER_INFO_3::usri3_name},
    {&UserRecord::password, &USER_INFO_3::usri3_password},
    {&UserRecord::home_dir, &USER_INFO_3::usri3_home_dir},
    {&UserRecord::comment, &USER_INFO_3::usri3_comment},
    {&UserRecord::script_path, &USER_INFO_3::usri3_script_path},
    {&UserRecord::full_name, &USER_INFO_3::usri3_full_name},
    {&UserRecord::usr_comment, &USER_INFO_3::usri3_usr_comment},
    {&UserRecord::workstations, &USER_INFO_3::usri3_workstations},
    {&UserRecord::profile, &USER_INFO_3::usri3_profile},
    {&UserRecord::home_dir_drive, &USER_INFO_3::usri3_home_dir_drive},
}};

constexpr uint32_t kHoursPerWeek = 168;
// One bit per hour: 168 / 8 = 21 bytes.
constexpr std::size_t kLogonHoursBytes = kHoursPerWeek / 8;
constexpr uint8_t kEveryHour = 0xFF;
// Sent as the caller's language writes True.
constexpr uint32_t kPasswordExpired = static_cast<uint32_t>(-1);

// The converted field, kept in the allocation list; null for a null field.
char* Keep(const char* field, std::vector<std::unique_ptr<char[]>>& allocations) {
    if (field == nullptr) return nullptr;
    const std::string wide = ToWide(field);
    auto block = std::make_unique<char[]>(wide.size() + 1);
    std::memcpy(block.get(), wide.c_str(), wide.size() + 1);
    // Only the owning pointer moves, here and when the vector grows; the characters stay at their
    // address, so members set earlier remain valid.
    allocations.push_back(std::move(block));
    return allocations.back().get();
}

}  // namespace

UserInfo3 BuildUserInfo3(const UserRecord& record) {
    UserInfo3 built;
    USER_INFO_3& info = built.info;
    for (const TextField& field : kTextFields) {
        info.*field.platform = Keep(record.*field.record, built.allocations);
    }
    info.usri3_password_age = 0;
    info.usri3_priv = netapi::USER_PRIV_GUEST;
    info.usri3_flags = static_cast<uint32_t>(record.flags);
    // The cast keeps the bits: -1 goes out as 0xFFFFFFFF, and CopyUserInfo3 turns that back into
    // -1.
    info.usri3_acct_expires = static_cast<uint32_t>(record.acct_expires);
    info.usri3_max_storage = netapi::USER_MAXSTORAGE_UNLIMITED;
    info.usri3_units_per_week = kHoursPerWeek;
    // This is the caller's own buffer, not a copy, so it must outlive the use of the returned
    // structure.
    info.usri3_logon_hours = record.logon_hours;
    info.usri3_primary_group_id = netapi::DOMAIN_GROUP_RID_USERS;
    info.usri3_password_expired = kPasswordExpired;
    return built;
}

void CopyUserInfo3(const USER_INFO_3& info, UserRecord& record) {
    ReceiveBuffers texts;
    for (const TextField& field : kTextFields) {
        texts.Queue(info.*field.platform, record.*field.record);
    }
    // Conversions happen in Queue and may throw. Writing and the number assignments wait until the
    // loop is done, so a failure there leaves the record unchanged.
    texts.Write();
    record.password_age = static_cast<int32_t>(info.usri3_password_age);
    record.flags = static_cast<int32_t>(info.usri3_flags);
    record.last_logon = static_cast<int32_t>(info.usri3_last_logon);
    record.last_logoff = static_cast<int32_t>(info.usri3_last_logoff);
    record.acct_expires = static_cast<int32_t>(info.usri3_acct_expires);
    record.bad_pw_count = static_cast<int32_t>(info.usri3_bad_pw_count);
    record.password_expired = static_cast<int32_t>(info.usri3_password_expired);
    // Ends the function for a record without an hours buffer; further fields must be copied above
    // this line.
    if (record.logon_hours == nullptr) return;
    if (info.usri3_logon_hours != nullptr) {
        std::memcpy(record.logon_hours, info.usri3_logon_hours, kLogonHoursBytes);
    } else {
        std::fill_n(record.logon_hours, kLogonHoursBytes, kEveryHour);
    }
}

}  // namespace halvern
