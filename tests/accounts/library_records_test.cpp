// The narrow copies a record becomes for one library call, and the way back.

#include "program/accounts/library_records.h"

#include <gtest/gtest.h>

#include <cstring>

namespace orvenda::halvern {
namespace {

// The library must be able to tell "not given" from "given as empty", so an unset field becomes a
// null pointer and "" becomes a pointer to a lone terminator.
TEST(NarrowUserRecordTest, UnsetFieldsAreNullAndEmptyOnesAreEmptyText) {
    UserRecord user;
    user.name = "alice";
    user.usr_comment = "";
    // 65537 is 0x10001, so a conversion that kept only 16 bits would give 1.
    user.flags = 65537;
    user.acct_expires = -1;
    NarrowUserRecord narrow(user);
    const ::UserRecord& sent = *narrow.get();

    EXPECT_STREQ(sent.name, "alice");
    ASSERT_NE(sent.usr_comment, nullptr);
    EXPECT_STREQ(sent.usr_comment, "");
    for (char* field : {sent.password, sent.home_dir, sent.comment, sent.script_path,
                        sent.full_name, sent.workstations, sent.profile, sent.home_dir_drive}) {
        EXPECT_EQ(field, nullptr);
    }
    EXPECT_EQ(sent.logon_hours, nullptr);
    EXPECT_EQ(sent.flags, 65537);
    EXPECT_EQ(sent.acct_expires, -1);
}

// Covers the receive direction: every set field needs a full-size buffer, and only set texts take
// a value back.
TEST(NarrowUserRecordTest, WhatTheLibraryWritesComesBackUpToTheFirstNul) {
    UserRecord user;
    user.full_name = BlankText();
    user.comment = "";  // set but short: still room for what the library writes
    user.logon_hours = BlankLogonHours();
    NarrowUserRecord narrow(user);

    // As the library writes a receive buffer: up to 256 bytes, terminator included.
    const std::string written(255, 'x');
    // Copies 255 characters and the terminator, 256 bytes in all, into a field that was set to "".
    // A buffer sized to the old text would be overrun.
    std::memcpy(narrow.get()->comment, written.c_str(), written.size() + 1);
    std::strcpy(narrow.get()->full_name, "Alice Liddell");
    // One byte that differs from the blank hours shows that the array is really copied back.
    narrow.get()->logon_hours[20] = 0;
    narrow.get()->bad_pw_count = 3;
    narrow.CopyBackInto(user);

    EXPECT_EQ(user.full_name, "Alice Liddell");
    EXPECT_EQ(user.comment, written);
    // The name was never set, so the copy back must not turn it into an empty text.
    EXPECT_EQ(user.name, std::nullopt);
    LogonHours expectedHours = BlankLogonHours();
    expectedHours[20] = 0;
    EXPECT_EQ(user.logon_hours, expectedHours);
    EXPECT_EQ(user.bad_pw_count, 3);
}

// The unset name goes out as null and stays unset, while the empty comment still has room for the
// longer text written into it.
TEST(NarrowGroupRecordTest, ConvertsBothFieldsEachWay) {
    GroupRecord group{std::nullopt, ""};
    NarrowGroupRecord narrow(group);
    EXPECT_EQ(narrow.get()->name, nullptr);
    std::strcpy(narrow.get()->comment, "Printers on floor 2");
    narrow.CopyBackInto(group);
    EXPECT_EQ(group, (GroupRecord{std::nullopt, "Printers on floor 2"}));
}

}  // namespace
}  // namespace orvenda::halvern
