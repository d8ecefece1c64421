/*
 * Checks both directions of the level-3 user conversion: BuildUserInfo3 turns a UserRecord of raw
 * pointers into a USER_INFO_3 to send, and CopyUserInfo3 writes a received USER_INFO_3 into the
 * buffers a UserRecord points at. The fixtures own the strings and arrays and the records merely
 * point into them. The build tests look at which members follow the record and which are fixed;
 * the copy tests prefill the buffers so that a byte written too far, or not written, can be seen.
 */
#include "library/user_info3.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <string>

namespace halvern {
namespace {

using netapi::USER_INFO_3;

// The pointer goes into the string's own storage, so the string must outlive the record and must
// not be reassigned while the record is in use.
char* Text(std::string& text) { return text.data(); }

// A record that sets every field, the never-sent numbers to values the library must ignore.
class BuildUserInfo3Test : public ::testing::Test {
  protected:
    std::string name = "alice", password = "s3cret", homeDir = "", comment = "Sales",
                fullName = "Alice Liddell", profile = "\\\\srv\\profiles\\alice";
    // 168 hours in a week at one bit an hour make 168 / 8 = 21 bytes.
    std::array<uint8_t, 21> hours{};
    // Members are initialised in declaration order, so the strings and the bitmap have to stay
    // above the record that takes their addresses.
    UserRecord record{
        .name = Text(name),
        .password = Text(password),
        .password_age = 86400,
        .home_dir = Text(homeDir),
        .comment = Text(comment),
        .flags = 0x10201,
        .script_path = nullptr,
        .full_name = Text(fullName),
        .usr_comment = nullptr,
        .workstations = nullptr,
        .last_logon = 11,
        .last_logoff = 12,
        .acct_expires = -1,
        .logon_hours = hours.data(),
        .bad_pw_count = 3,
        .profile = Text(profile),
        .home_dir_drive = nullptr,
        .password_expired = 0,
    };
};

TEST_F(BuildUserInfo3Test, SendsTheTextFieldsAndKeepsNullApartFromEmpty) {
    const UserInfo3 built = BuildUserInfo3(record);
    const USER_INFO_3& info = built.info;
    EXPECT_STREQ(info.usri3_name, "alice");
    EXPECT_STREQ(info.usri3_password, "s3cret");
    ASSERT_NE(info.usri3_home_dir, nullptr);
    EXPECT_STREQ(info.usri3_home_dir, "");
    EXPECT_STREQ(info.usri3_comment, "Sales");
    EXPECT_STREQ(info.usri3_full_name, "Alice Liddell");
    EXPECT_STREQ(info.usri3_profile, "\\\\srv\\profiles\\alice");
    EXPECT_EQ(info.usri3_script_path, nullptr);
    EXPECT_EQ(info.usri3_usr_comment, nullptr);
    EXPECT_EQ(info.usri3_workstations, nullptr);
    EXPECT_EQ(info.usri3_home_dir_drive, nullptr);
    EXPECT_EQ(info.usri3_parms, nullptr);
    EXPECT_EQ(info.usri3_logon_server, nullptr);
    // Six texts are not null: name, password, home_dir, comment, full_name and profile. The empty
    // home_dir counts; the four null ones take nothing.
    EXPECT_EQ(built.allocations.size(), 6u);
}

TEST_F(BuildUserInfo3Test, SendsTheFixedMembersWhateverTheRecordHolds) {
    // The temporary UserInfo3 is gone after this statement, so the copy is read for its numbers
    // and for the bitmap pointer, which leads to the fixture's own array; its text pointers are
    // not followed.
    const USER_INFO_3 info = BuildUserInfo3(record).info;
    EXPECT_EQ(info.usri3_flags, 0x10201u);
    EXPECT_EQ(info.usri3_acct_expires, netapi::TIMEQ_FOREVER);
    EXPECT_EQ(info.usri3_logon_hours, hours.data());
    // The record holds 86400, 11, 12 and 3 for the age, the two logon times and the bad password
    // count; all four go out as 0, while its password_expired of 0 goes out nonzero.
    EXPECT_EQ(info.usri3_password_age, 0u);
    EXPECT_EQ(info.usri3_priv, netapi::USER_PRIV_GUEST);
    EXPECT_EQ(info.usri3_max_storage, netapi::USER_MAXSTORAGE_UNLIMITED);
    EXPECT_EQ(info.usri3_units_per_week, 168u);
    EXPECT_EQ(info.usri3_primary_group_id, 513u);
    EXPECT_NE(info.usri3_password_expired, 0u);
    EXPECT_EQ(info.usri3_last_logon, 0u);
    EXPECT_EQ(info.usri3_last_logoff, 0u);
    EXPECT_EQ(info.usri3_bad_pw_count, 0u);
    EXPECT_EQ(info.usri3_auth_flags, 0u);
    EXPECT_EQ(info.usri3_num_logons, 0u);
    EXPECT_EQ(info.usri3_user_id, 0u);
    EXPECT_EQ(info.usri3_country_code, 0u);
    EXPECT_EQ(info.usri3_code_page, 0u);
}

TEST_F(BuildUserInfo3Test, TheTextOutlivesAMoveOfTheStructure) {
    UserInfo3 built = BuildUserInfo3(record);
    // The members of info are plain pointers that a move copies as they are, so the text must keep
    // its address when its ownership passes on.
    const UserInfo3 moved = std::move(built);
    EXPECT_STREQ(moved.info.usri3_name, "alice");
    EXPECT_STREQ(moved.info.usri3_full_name, "Alice Liddell");
}

TEST_F(BuildUserInfo3Test, NullLogonHoursMeanNoRestriction) {
    record.logon_hours = nullptr;
    EXPECT_EQ(BuildUserInfo3(record).info.usri3_logon_hours, nullptr);
}

// A record of receive buffers, each 300 bytes of 'x' so that a write past 256 bytes shows,
// and a level-3 result to copy into it.
class CopyUserInfo3Test : public ::testing::Test {
  protected:
    CopyUserInfo3Test() {
        for (auto* buffer : {&nameBuffer, &passwordBuffer, &commentBuffer, &fullNameBuffer}) {
            buffer->fill('x');
        }
        std::strcpy(passwordBuffer.data(), "kept");
        hoursBuffer.fill(0x11);
        record.name = nameBuffer.data();
        record.password = passwordBuffer.data();
        record.comment = commentBuffer.data();
        record.full_name = fullNameBuffer.data();
        record.logon_hours = hoursBuffer.data();

        info.usri3_name = Text(name);
        info.usri3_password_age = 300;
        info.usri3_comment = Text(comment);
        info.usri3_flags = 0x201;
        info.usri3_full_name = Text(fullName);
        // The record has no buffer for this text, which lets a test see that a null pointer there
        // is skipped.
        info.usri3_usr_comment = Text(comment);
        info.usri3_last_logon = 1000;
        info.usri3_last_logoff = 2000;
        info.usri3_acct_expires = 3000;
        info.usri3_logon_hours = hours.data();
        info.usri3_bad_pw_count = 2;
        info.usri3_password_expired = 1;
    }

    std::array<char, 300> nameBuffer{}, passwordBuffer{}, commentBuffer{}, fullNameBuffer{};
    std::array<uint8_t, 22> hoursBuffer{};  // one byte more than the bitmap, which must stay
    UserRecord record{};

    std::string name = "alice", comment = "Sales", fullName = std::string(400, 'f');
    std::array<uint8_t, 21> hours{};
    USER_INFO_3 info{};
};

TEST_F(CopyUserInfo3Test, FillsTheBuffersTheCallerGaveAndTheNumbers) {
    // 0x0F differs from the 0x11 already in the buffer and from a cleared byte, so the loop proves
    // a real copy.
    hours.fill(0x0F);
    CopyUserInfo3(info, record);
    EXPECT_STREQ(record.name, "alice");
    EXPECT_STREQ(record.comment, "Sales");
    EXPECT_STREQ(record.password, "kept");   // the platform never returns a password
    EXPECT_EQ(record.usr_comment, nullptr);  // no buffer, nothing written
    EXPECT_EQ(record.password_age, 300);
    EXPECT_EQ(record.flags, 0x201);
    EXPECT_EQ(record.last_logon, 1000);
    EXPECT_EQ(record.last_logoff, 2000);
    EXPECT_EQ(record.acct_expires, 3000);
    EXPECT_EQ(record.bad_pw_count, 2);
    EXPECT_EQ(record.password_expired, 1);
    for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(hoursBuffer[i], 0x0F) << "byte " << i;
    EXPECT_EQ(hoursBuffer[21], 0x11);
}

TEST_F(CopyUserInfo3Test, LongTextFillsExactly256Bytes) {
    CopyUserInfo3(info, record);
    // Of 400 characters 255 are kept, and the terminator takes byte 255; byte 256 is the first one
    // outside the limit.
    EXPECT_EQ(std::string(record.full_name), std::string(255, 'f'));
    EXPECT_EQ(fullNameBuffer[256], 'x');
}

TEST_F(CopyUserInfo3Test, NoBitmapFromThePlatformMeansEveryHour) {
    info.usri3_logon_hours = nullptr;
    CopyUserInfo3(info, record);
    for (std::size_t i = 0; i < 21; ++i) EXPECT_EQ(hoursBuffer[i], 0xFF) << "byte " << i;
    EXPECT_EQ(hoursBuffer[21], 0x11);
}

TEST_F(CopyUserInfo3Test, NoLogonHoursBufferIsLeftAlone) {
    record.logon_hours = nullptr;
    CopyUserInfo3(info, record);
    EXPECT_EQ(record.logon_hours, nullptr);
    EXPECT_STREQ(record.name, "alice");
}

}  // namespace
}  // namespace halvern
