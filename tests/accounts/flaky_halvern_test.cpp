// The flaky stand-in library that the account and load tests bind in place of the real one.

#include <gtest/gtest.h>
#include <stdlib.h>

#include "program/accounts/halvern_binding.h"
#include "program/accounts/user_operations.h"
#include "tests/accounts/accounts_fixture.h"

namespace orvenda::halvern {
namespace {

using testing::AccountsTest;

class FlakyHalvernTest : public AccountsTest {
  protected:
    int32_t CreateBob() {
        UserRecord user;
        user.name = "bob";
        return CreateUser(server, user);
    }
};

TEST_F(FlakyHalvernTest, FailsTheCountedCallsAfterThoseItPassesOn) {
    // The first CreateUser passes and the next two fail with 1450; the DeleteUser between them
    // uses up no count. It also removes bob, so that the fourth create can succeed.
    FailAsPlanned("CreateUser:1450:after=1:count=2");
    EXPECT_EQ(CreateBob(), kSuccess);
    EXPECT_EQ(CreateBob(), 1450);
    EXPECT_EQ(DeleteUser(server, "bob"), kSuccess) << "other functions are passed on";
    EXPECT_EQ(CreateBob(), 1450);
    EXPECT_EQ(CreateBob(), kSuccess);
}

TEST_F(FlakyHalvernTest, AnyFunctionFailsForEverAndTheCountsRestartWithANewPlan) {
    // Without a count the rule fails for good, and "*" counts calls across functions: the create
    // and the first read are the two let through.
    FailAsPlanned("*:53:after=2");
    EXPECT_EQ(CreateBob(), kSuccess);
    UserRecord user;
    InitUserRecord(user);
    const UserRecord blank = user;
    EXPECT_EQ(GetUserInfo(server, "bob", user), kSuccess);
    EXPECT_EQ(GetUserInfo(server, "bob", user), 53);
    EXPECT_EQ(DeleteUser(server, "bob"), 53);

    user = blank;
    // DeleteUser matches the first rule and is not counted by the second, so two reads still pass
    // and the third fails with 53.
    setenv("FLAKY_HALVERN_PLAN", "DeleteUser:5:after=0:count=-1;*:53:after=2", 1);
    EXPECT_EQ(DeleteUser(server, "bob"), 5);
    EXPECT_EQ(GetUserInfo(server, "bob", user), kSuccess);
    EXPECT_EQ(GetUserInfo(server, "bob", user), kSuccess);
    EXPECT_EQ(DeleteUser(server, "bob"), 5) << "a call takes the first rule that names it";
    user = blank;
    EXPECT_EQ(GetUserInfo(server, "bob", user), 53);
    EXPECT_EQ(user, blank) << "a failed call never reaches the library";

    unsetenv("FLAKY_HALVERN_PLAN");
    // Success shows that bob outlived the deletes that failed.
    EXPECT_EQ(DeleteUser(server, "bob"), kSuccess);
}

}  // namespace
}  // namespace orvenda::halvern
