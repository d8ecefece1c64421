// CreateUser, DeleteUser, GetUserInfo and SetUserInfo through the C interface.

#include <gtest/gtest.h>

#include <array>
#include <cstring>

#include "library/halvern.h"
#include "platform/netapi/netapi.h"
#include "tests/library/halvern_fixture.h"

namespace halvern::testing {
namespace {

constexpr int32_t kNormalAccount = 0x0200;
constexpr int32_t kScript = 0x0001;
constexpr int32_t kDontExpirePassword = 0x10000;

// The level-3 members that only the platform shows, read past the library.
struct StoredUser {
    uint32_t primaryGroup;
    uint32_t maxStorage;
    uint32_t passwordExpired;
};

// Reads level 3 straight from the platform, since UserRecord has no members for the primary group
// or the storage limit.
StoredUser ReadStoredUser(const std::string& server, const char* name) {
    uint8_t* buffer = nullptr;
    const auto status = netapi::NetUserGetInfo(server.c_str(), name, 3, &buffer);
    EXPECT_EQ(status, 0u) << "reading " << name << " past the library";
    // A failed read has already been reported above; returning zeros lets the test go on without
    // touching a null buffer.
    if (buffer == nullptr) return {};
    const auto& info = *reinterpret_cast<const netapi::USER_INFO_3*>(buffer);
    // The numbers are copied out before the buffer that holds them is freed.
    const StoredUser stored{info.usri3_primary_group_id, info.usri3_max_storage,
                            info.usri3_password_expired};
    netapi::NetApiBufferFree(buffer);
    return stored;
}

class UserExportsTest : public HalvernTest {};

TEST_F(UserExportsTest, CreatedUserReadsBackAsSent) {
    std::array<uint8_t, 21> hours{};
    // Differs from the 255 that ReceivedUser starts with, so equal hours after reading prove that
    // they were stored and written back.
    hours.fill(0xF0);
    UserToSend user("alice");
    user.Set(&UserRecord::password, "Str0ng.Pass")
        .Set(&UserRecord::home_dir, "\\\\srv\\home\\alice")
        .Set(&UserRecord::comment, "Sales")
        .Set(&UserRecord::script_path, "logon.cmd")
        .Set(&UserRecord::full_name, "Alice Liddell")
        .Set(&UserRecord::usr_comment, "")
        .Set(&UserRecord::workstations, "PC1,PC2")
        .Set(&UserRecord::profile, "\\\\srv\\profiles\\alice")
        .Set(&UserRecord::home_dir_drive, "H:");
    // Without "password never expires", so that the expired password the library always
    // sends shows on reading.
    user.record.flags = kScript | kNormalAccount;
    // Close to the top of a signed 32-bit number, 2147483647, and still expected back unchanged.
    user.record.acct_expires = 2000000000;
    user.record.logon_hours = hours.data();
    user.record.password_expired = 0;  // never sent: the library always sends it set
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);

    ReceivedUser received;
    // The password is never read back. Text of the caller's own in its buffer shows that
    // GetUserInfo leaves that field alone, where the other text buffers are overwritten.
    std::strcpy(received.record.password, "caller's own");
    ASSERT_EQ(GetUserInfo(server.c_str(), "alice", &received.record), 0);
    EXPECT_EQ(received.Text(&UserRecord::name), "alice");
    EXPECT_EQ(received.Text(&UserRecord::password), "caller's own");
    EXPECT_EQ(received.Text(&UserRecord::home_dir), "\\\\srv\\home\\alice");
    EXPECT_EQ(received.Text(&UserRecord::comment), "Sales");
    EXPECT_EQ(received.Text(&UserRecord::script_path), "logon.cmd");
    EXPECT_EQ(received.Text(&UserRecord::full_name), "Alice Liddell");
    // The empty text must replace the 256 blanks, so an empty field is written and not skipped.
    EXPECT_EQ(received.Text(&UserRecord::usr_comment), "");
    EXPECT_EQ(received.Text(&UserRecord::workstations), "PC1,PC2");
    EXPECT_EQ(received.Text(&UserRecord::profile), "\\\\srv\\profiles\\alice");
    EXPECT_EQ(received.Text(&UserRecord::home_dir_drive), "H:");
    // The mask limits the check to three flags: the two that were sent must be set, "password
    // never expires" must be clear, and other bits the platform may add are ignored.
    EXPECT_EQ(received.record.flags & (kScript | kNormalAccount | kDontExpirePassword),
              kScript | kNormalAccount);
    EXPECT_EQ(received.record.acct_expires, 2000000000);
    EXPECT_EQ(received.LogonHours(), std::vector<uint8_t>(hours.begin(), hours.end()));
    EXPECT_NE(received.record.password_expired, 0);
    EXPECT_EQ(received.record.bad_pw_count, 0);
}

TEST_F(UserExportsTest, SetUserInfoSendsTheFixedMembersWhateverTheRecordHolds) {
    UserToSend user("bob");
    user.record.flags = kNormalAccount;
    user.record.acct_expires = -1;
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);

    // Give bob another primary group and a storage limit past the library; the library's
    // update puts back Domain Users and unlimited storage.
    ASSERT_EQ(netapi::NetGroupAddUser(server.c_str(), "Domain Admins", "bob"), 0u);
    uint8_t* buffer = nullptr;
    ASSERT_EQ(netapi::NetUserGetInfo(server.c_str(), "bob", 3, &buffer), 0u);
    // The buffer just read is changed in place and sent back, so the members not named here keep
    // their values.
    auto& info = *reinterpret_cast<netapi::USER_INFO_3*>(buffer);
    info.usri3_primary_group_id = netapi::DOMAIN_GROUP_RID_ADMINS;
    info.usri3_max_storage = 100;
    // Null, so that no password is sent with this update.
    info.usri3_password = nullptr;
    // The status is kept and checked only after the buffer is freed, because a failing ASSERT
    // leaves the test at once.
    const auto set = netapi::NetUserSetInfo(server.c_str(), "bob", 3, buffer, nullptr);
    netapi::NetApiBufferFree(buffer);
    ASSERT_EQ(set, 0u);
    // Confirms that the other group took hold; without this the check for Domain Users below could
    // pass with nothing put back.
    ASSERT_EQ(ReadStoredUser(server, "bob").primaryGroup, netapi::DOMAIN_GROUP_RID_ADMINS);

    // These values must not reach the account: the reads below expect a bad password count and
    // last logon of 0, and an expired password although the record says 0.
    user.record.password_age = 999;
    user.record.last_logon = 5;
    user.record.bad_pw_count = 7;
    user.record.password_expired = 0;
    ASSERT_EQ(SetUserInfo(server.c_str(), "bob", &user.record), 0);

    const StoredUser stored = ReadStoredUser(server, "bob");
    // Both members were changed past the library, so finding the defaults shows that SetUserInfo
    // sends them with every update.
    EXPECT_EQ(stored.primaryGroup, netapi::DOMAIN_GROUP_RID_USERS);
    EXPECT_EQ(stored.maxStorage, netapi::USER_MAXSTORAGE_UNLIMITED);
    EXPECT_NE(stored.passwordExpired, 0u);
    ReceivedUser received;
    ASSERT_EQ(GetUserInfo(server.c_str(), "bob", &received.record), 0);
    EXPECT_EQ(received.record.bad_pw_count, 0);
    EXPECT_EQ(received.record.last_logon, 0);
}

TEST_F(UserExportsTest, ANullFieldIsNotSentAndAnEmptyOneIs) {
    UserToSend user("carol");
    user.Set(&UserRecord::comment, "keep me").Set(&UserRecord::full_name, "Carol King");
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);

    // A second record is needed because the first still points to the comment; here only the name
    // and the full name are not null.
    UserToSend update("carol");
    update.Set(&UserRecord::full_name, "");  // comment stays null
    ASSERT_EQ(SetUserInfo(server.c_str(), "carol", &update.record), 0);

    ReceivedUser received;
    ASSERT_EQ(GetUserInfo(server.c_str(), "carol", &received.record), 0);
    // The null comment left the stored one alone, while the empty full name cleared its field.
    EXPECT_EQ(received.Text(&UserRecord::comment), "keep me");
    EXPECT_EQ(received.Text(&UserRecord::full_name), "");
}

TEST_F(UserExportsTest, AFieldPastTheBoundIsRefusedAndTouchesNothing) {
    UserToSend user("erin");
    user.Set(&UserRecord::full_name, "Erin Ash");
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);

    UserToSend update("erin");
    // 256 characters are already too many, and the whole update is refused with 111 instead of
    // being cut.
    update.Set(&UserRecord::full_name, std::string(256, 'f'));
    EXPECT_EQ(SetUserInfo(server.c_str(), "erin", &update.record), 111);
    UserToSend created("frank");
    created.Set(&UserRecord::profile, std::string(1000, 'p'));
    EXPECT_EQ(CreateUser(server.c_str(), &created.record), 111);

    // Reads both accounts back: erin still has the old full name, and frank was never created.
    ReceivedUser received;
    ASSERT_EQ(GetUserInfo(server.c_str(), "erin", &received.record), 0);
    EXPECT_EQ(received.Text(&UserRecord::full_name), "Erin Ash");
    EXPECT_EQ(GetUserInfo(server.c_str(), "frank", &received.record), 2221);
}

TEST_F(UserExportsTest, OnlyTheBuffersTheCallerGaveAreWritten) {
    UserToSend user("dave");
    user.Set(&UserRecord::comment, "Ops");
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);

    ReceivedUser received;
    // Replaces the pointers the constructor set, so these two fields have no buffer while the rest
    // still do.
    received.record.full_name = nullptr;
    received.record.logon_hours = nullptr;
    ASSERT_EQ(GetUserInfo(server.c_str(), "dave", &received.record), 0);
    EXPECT_EQ(received.Text(&UserRecord::comment), "Ops");
    // The library must skip a null field and must not supply a buffer of its own.
    EXPECT_EQ(received.record.full_name, nullptr);
    EXPECT_EQ(received.record.logon_hours, nullptr);
}

TEST_F(UserExportsTest, NoLogonHoursRestrictionReadsAsEveryHour) {
    UserToSend user("erin");  // logon_hours null: no restriction
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);
    ReceivedUser received;
    // The constructor filled the hours with 255, the very value expected below, so they are zeroed
    // first to show that the call writes them.
    std::memset(received.record.logon_hours, 0, 21);
    ASSERT_EQ(GetUserInfo(server.c_str(), "erin", &received.record), 0);
    EXPECT_EQ(received.LogonHours(), std::vector<uint8_t>(21, 0xFF));
}

TEST_F(UserExportsTest, AMissingUserLeavesTheRecordAsItWas) {
    ReceivedUser received;
    // Taken before the call and compared whole, so that a change to any buffer, number or pointer
    // of the record would fail the test.
    const std::vector<uint8_t> before = received.Snapshot();
    EXPECT_EQ(GetUserInfo(server.c_str(), "nobody", &received.record), 2221);
    EXPECT_EQ(received.Snapshot(), before);
    EXPECT_EQ(received.Text(&UserRecord::name), BlankText());
}

// Each repeated call meets the state the one before it left: the second create finds the user
// there, and the second delete finds it gone.
TEST_F(UserExportsTest, PlatformStatusesComeThroughUnchanged) {
    UserToSend user("frank");
    ASSERT_EQ(CreateUser(server.c_str(), &user.record), 0);
    EXPECT_EQ(CreateUser(server.c_str(), &user.record), 2224);  // NERR_UserExists
    EXPECT_EQ(SetUserInfo(server.c_str(), "nobody", &user.record), 2221);
    EXPECT_EQ(DeleteUser(server.c_str(), "frank"), 0);
    EXPECT_EQ(DeleteUser(server.c_str(), "frank"), 2221);
    ReceivedUser received;
    EXPECT_EQ(GetUserInfo(server.c_str(), "frank", &received.record), 2221);
    // The record is the one that worked before, so only the server name can cause this status.
    EXPECT_EQ(CreateUser("\\\\elsewhere", &user.record), 53);  // ERROR_BAD_NETPATH
}

TEST_F(UserExportsTest, ANameNotValidInTheCodePageMakesNoMangledAccount) {
    // The tests run with UTF-8 as the code page, where a lone Latin-1 byte is invalid: it
    // reaches the platform as U+FFFD, which no account name may hold.
    UserToSend user("Jos\xE9");
    EXPECT_EQ(CreateUser(server.c_str(), &user.record), 1315);  // ERROR_INVALID_ACCOUNT_NAME
}

// Each call has one null argument with the others usable, so every refusal with 87 is down to that
// argument alone.
TEST_F(UserExportsTest, NullArgumentsAreRefusedWithoutCallingThePlatform) {
    UserToSend user("gina");
    EXPECT_EQ(CreateUser(server.c_str(), nullptr), 87);
    EXPECT_EQ(CreateUser(nullptr, &user.record), 87);
    EXPECT_EQ(DeleteUser(server.c_str(), nullptr), 87);
    EXPECT_EQ(GetUserInfo(server.c_str(), "Administrator", nullptr), 87);
    EXPECT_EQ(SetUserInfo(server.c_str(), nullptr, &user.record), 87);
    ReceivedUser received;
    // The record for gina went only to a call without a server, and the account must not exist
    // afterwards.
    EXPECT_EQ(GetUserInfo(server.c_str(), "gina", &received.record), 2221);
}

}  // namespace
}  // namespace halvern::testing
