// What the samba provider changes between the program and libnetapi: account flags, SIDs in
// text, Samba's statuses.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/netapi/netapi.h"
#include "platform/netapi/samba/account_creation.h"
#include "platform/netapi/samba/account_expiry.h"
#include "platform/netapi/samba/account_flags.h"
#include "platform/netapi/samba/libnetapi.h"
#include "platform/netapi/samba/sid_text.h"
#include "platform/netapi/samba/status_translation.h"
#include "platform/system/sleep.h"
#include "tests/support/row_name.h"

namespace netapi::samba {
namespace {

// The flags a run sends for a new user, and what libnetapi must get for them.
TEST(AccountFlagsTest, NewUsersAreEnabledNormalAccounts) {
    // The bits are translated one by one, not masked: UF_ACCOUNTDISABLE is 0x2 on the Windows side
    // but 0x1 here, and a password that does not expire adds 0x200 to the 0x10 of a normal
    // account. UF_SCRIPT has no part in the result.
    EXPECT_EQ(AcbFlagsOf(UF_SCRIPT | UF_NORMAL_ACCOUNT), 0x10u);
    EXPECT_EQ(AcbFlagsOf(UF_SCRIPT | UF_NORMAL_ACCOUNT | UF_DONT_EXPIRE_PASSWD), 0x210u);
    EXPECT_EQ(AcbFlagsOf(UF_NORMAL_ACCOUNT | UF_ACCOUNTDISABLE), 0x11u);
    EXPECT_EQ(AcbFlagsOf(UF_NORMAL_ACCOUNT | UF_PASSWD_NOTREQD), 0x14u);
    EXPECT_EQ(AcbFlagsOf(UF_PASSWD_CANT_CHANGE), 0u) << "no ACB counterpart";
}

// The two ways a domain stores "never" (0, and the largest NTTIME as libnetapi reads it back
// for every new user), and a real date, which stays.
TEST(AccountExpiryTest, NeverExpiringAccountsReadAsForever) {
    EXPECT_EQ(AccountExpiryOf(0), TIMEQ_FOREVER);
    // The largest NTTIME is 910692730085 seconds after 1970, and its low 32 bits are 159663333.
    // The number therefore looks like an ordinary early date and has to be recognised by its exact
    // value.
    EXPECT_EQ(AccountExpiryOf(159663333), TIMEQ_FOREVER);
    EXPECT_EQ(AccountExpiryOf(1798320929), 1798320929u);
    EXPECT_EQ(AccountExpiryOf(TIMEQ_FOREVER), TIMEQ_FOREVER);
}

TEST(SidTextTest, RoundTripsDomainSids) {
    for (const std::string text :
         {"S-1-5-21-3623811015-3361044348-30300820-1013", "S-1-5-32-544", "S-1-0-0"}) {
        const auto sid = SidFromText(text);
        ASSERT_TRUE(sid.has_value()) << text;
        EXPECT_EQ(SidText(*sid), text);
    }
    // The authority is six bytes with the highest first, so 5 lands in the last one. The
    // sub-authorities are 21, 1, 2, 3 and 500, which puts the account's relative ID at index 4.
    const auto sid = SidFromText("S-1-5-21-1-2-3-500");
    ASSERT_TRUE(sid.has_value());
    EXPECT_EQ(sid->id_auth[5], 5);
    EXPECT_EQ(sid->num_auths, 5);
    EXPECT_EQ(sid->sub_auths[4], 500u);
}

// Besides malformed text, the limits of the binary form are tested: 256 does not fit the revision
// byte, 4294967296 is one more than a 32-bit sub-authority holds, and the longest text has 16
// sub-authorities where a SID allows 15.
TEST(SidTextTest, RefusesWhatIsNoSid) {
    for (const std::string text :
         {"", "S-", "X-1-5", "S-1", "S-1-5-", "S-1-5-x", "S-256-5", "S-1-5-4294967296",
          "S-1-5-1-2-3-4-5-6-7-8-9-10-11-12-13-14-15-16", "jsmith"}) {
        EXPECT_FALSE(SidFromText(text).has_value()) << text;
    }
}

// One translation: the status from Samba, the kind of call that got it, and the status the program
// must see. The kind matters because Samba uses one number where Windows has several.
struct StatusCase {
    const char* name;
    CallFamily family;
    NET_API_STATUS samba;
    ConnectionFailure failure;  // what a 1003 meant
    NET_API_STATUS windows;
};

// For example, 1332 means a missing user in a User call but a missing group in a Group call, and
// 1320 becomes NERR_UserInGroup or ERROR_MEMBER_IN_ALIAS depending on the kind of group. For 1003
// and 64 the connection decides: unreachable turns both into ERROR_BAD_NETPATH, while with a
// server that answers 1003 means access denied and 64 stays as it is. 1325 passes through
// unchanged.
const StatusCase kStatusCases[] = {
    {"MissingUser", CallFamily::User, 1332, ConnectionFailure::Refused, NERR_UserNotFound},
    {"UserNameOfAGroup", CallFamily::User, 1317, ConnectionFailure::Refused, NERR_UserNotFound},
    {"UserExists", CallFamily::User, 1316, ConnectionFailure::Refused, NERR_UserExists},
    {"MissingGroup", CallFamily::Group, 1332, ConnectionFailure::Refused, NERR_GroupNotFound},
    {"GroupExists", CallFamily::Group, 1318, ConnectionFailure::Refused, NERR_GroupExists},
    {"MissingLocalGroup", CallFamily::LocalGroup, 1332, ConnectionFailure::Refused,
     NERR_GroupNotFound},
    {"LocalGroupExists", CallFamily::LocalGroup, 1379, ConnectionFailure::Refused,
     ERROR_ALIAS_EXISTS},
    {"AlreadyInGroup", CallFamily::GroupMembership, 1320, ConnectionFailure::Refused,
     NERR_UserInGroup},
    {"NotInGroup", CallFamily::GroupMembership, 1321, ConnectionFailure::Refused,
     NERR_UserNotInGroup},
    {"MembershipMissingUser", CallFamily::GroupMembership, 2221, ConnectionFailure::Refused,
     NERR_UserNotFound},
    {"AlreadyInLocalGroup", CallFamily::LocalGroupMembership, 1320, ConnectionFailure::Refused,
     ERROR_MEMBER_IN_ALIAS},
    {"NotInLocalGroup", CallFamily::LocalGroupMembership, 1321, ConnectionFailure::Refused,
     ERROR_MEMBER_NOT_IN_ALIAS},
    {"UnknownMemberSid", CallFamily::LocalGroupMembership, 1358, ConnectionFailure::Refused,
     ERROR_NO_SUCH_MEMBER},
    {"MembersOfMissingLocalGroup", CallFamily::LocalGroupMembership, 1332,
     ConnectionFailure::Refused, NERR_GroupNotFound},
    {"LocalGroupNamedByAGlobalGroup", CallFamily::LocalGroup, 1337, ConnectionFailure::Refused,
     NERR_GroupNotFound},
    {"MembersOfAGlobalGroupAsLocal", CallFamily::LocalGroupMembership, 1337,
     ConnectionFailure::Refused, NERR_GroupNotFound},
    {"PasswordPolicyPassesThrough", CallFamily::User, 1325, ConnectionFailure::Refused, 1325},
    {"DcDown", CallFamily::User, 1003, ConnectionFailure::Unreachable, ERROR_BAD_NETPATH},
    {"DcStoppedDuringTheRun", CallFamily::User, 64, ConnectionFailure::Unreachable,
     ERROR_BAD_NETPATH},
    {"ConnectionLostBefore", CallFamily::User, 2152, ConnectionFailure::Unreachable,
     ERROR_BAD_NETPATH},
    {"ConnectionLostButServerAnswers", CallFamily::User, 64, ConnectionFailure::Refused, 64},
    {"WrongPassword", CallFamily::User, 1003, ConnectionFailure::Refused, ERROR_ACCESS_DENIED},
    {"NotAnAdministrator", CallFamily::User, 5, ConnectionFailure::Refused, ERROR_ACCESS_DENIED},
    {"UnsupportedLevel", CallFamily::Other, 50, ConnectionFailure::Refused, ERROR_NOT_SUPPORTED},
};

class StatusTranslationTest : public ::testing::TestWithParam<StatusCase> {};

TEST_P(StatusTranslationTest, GivesTheWindowsStatus) {
    const StatusCase& row = GetParam();
    EXPECT_EQ(WindowsStatus(row.family, row.samba, row.failure), row.windows);
}

INSTANTIATE_TEST_SUITE_P(Cases, StatusTranslationTest, ::testing::ValuesIn(kStatusCases),
                         orvenda::testing::RowName());

// A create refused with access denied: a DC out of relative IDs when the right to create is
// proven on that server, the new pool that the refusal asked for taken by one retry.
struct CreateCase {
    const char* name;
    const char* createdBeforeOn;  // a server where a create went through first, or null
    const char* server;
    std::vector<NET_API_STATUS> answers;  // libnetapi's statuses for the create, in turn
    NET_API_STATUS status;
    size_t calls;
};

// With {5, 5} both attempts are refused, and only the earlier create tells the cases apart.
// Success on dc2, in whatever case the name was written, proves the right, so the refusal must
// mean missing relative IDs. Success on dc1 proves nothing about dc2, and access denied stands. A
// status other than 5 is returned after one call.
const CreateCase kCreateCases[] = {
    {"PoolArrivesForTheRetry", nullptr, "dc2", {5, 0}, NERR_Success, 2},
    {"NoRightProven", nullptr, "dc2", {5, 5}, ERROR_ACCESS_DENIED, 2},
    {"RightProvenThere", "dc2", "dc2", {5, 5}, ERROR_DS_NO_RIDS_ALLOCATED, 2},
    {"RightProvenUnderAnotherCase", "DC2", "dc2", {5, 5}, ERROR_DS_NO_RIDS_ALLOCATED, 2},
    {"RightProvenOnAnotherServer", "dc1", "dc2", {5, 5}, ERROR_ACCESS_DENIED, 2},
    {"OtherRefusalNotRetried", "dc2", "dc2", {1316}, 1316, 1},
};

// Replaces the sleeper for the length of a test, so that waits are added up in `slept_` instead of
// delaying the run.
class AccountCreationTest : public ::testing::TestWithParam<CreateCase> {
  protected:
    AccountCreationTest() {
        platform::system::SetSleeperForTesting([this](uint32_t milliseconds) {
            slept_ += milliseconds;
        });
    }
    // The installed sleeper captures `this`, so it has to be removed before the fixture is gone.
    ~AccountCreationTest() override { platform::system::SetSleeperForTesting({}); }

    uint32_t slept_ = 0;
};

TEST_P(AccountCreationTest, TellsADcWithoutRelativeIdsApart) {
    const CreateCase& row = GetParam();
    AccountCreation creation;
    // The proof of the right is kept in `creation`, so the earlier create has to go through the
    // same object. As the object is new for each row, nothing carries over between rows.
    if (row.createdBeforeOn != nullptr) {
        ASSERT_EQ(creation.Create(row.createdBeforeOn, [] { return NERR_Success; }), NERR_Success);
    }
    size_t calls = 0;
    const NET_API_STATUS status = creation.Create(row.server, [&] {
        // Past the end of the list the last answer repeats. A retry too many therefore shows up as
        // a wrong `calls` count rather than as an exception from at().
        return row.answers.at(std::min(calls++, row.answers.size() - 1));
    });
    EXPECT_EQ(status, row.status);
    EXPECT_EQ(calls, row.calls);
    // Exactly one wait belongs to the retry, whether or not the retry succeeds. A create that is
    // not retried must not wait at all.
    EXPECT_EQ(slept_, row.calls > 1 ? kRidPoolWaitMilliseconds : 0u);
}

INSTANTIATE_TEST_SUITE_P(Cases, AccountCreationTest, ::testing::ValuesIn(kCreateCases),
                         orvenda::testing::RowName());

}  // namespace
}  // namespace netapi::samba
