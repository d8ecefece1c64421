// The program's bindings to the account library: binding on first use, the loader's reasons,
// and what crosses each way around a call.

#include "program/accounts/halvern_binding.h"

#include <dlfcn.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <memory>

#include "program/accounts/user_operations.h"
#include "tests/accounts/accounts_fixture.h"
#include "tests/support/run_error_text.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace orvenda::halvern {
namespace {

using testing::AccountsTest;
using ::testing::HasSubstr;
using testing::RunErrorText;
using testing::ScopedEnvironment;
using testing::TempFolder;

// Lets a unique_ptr own a dlopen handle. The deleter is not called for a null pointer, so a failed
// load closes nothing.
struct LibraryCloser {
    void operator()(void* library) const { dlclose(library); }
};

// What the loader says when `fileName` cannot be loaded, or when it has no `exportName`.
std::string LoaderReason(const char* fileName, const char* exportName = nullptr) {
    // A failed dlopen gives null here and leaves its message waiting in dlerror.
    const std::unique_ptr<void, LibraryCloser> library(dlopen(fileName, RTLD_NOW | RTLD_LOCAL));
    // Called only for the message a failed lookup leaves in dlerror; the address itself is of no
    // use here.
    if (library && exportName != nullptr) dlsym(library.get(), exportName);
    // The message belongs to the loader, so the return copies it into a string before `library`
    // goes out of scope and closes the handle.
    const char* reason = dlerror();
    return reason == nullptr ? "<the loader found it>" : reason;
}

// The usual receive record of these tests. Two calls give equal records, so comparing against a
// fresh one shows whether a lookup wrote anything.
UserRecord BlankUser() {
    UserRecord user;
    InitUserRecord(user);
    return user;
}

class HalvernBindingTest : public AccountsTest {};

// A function already bound to one library must not go on working through the old binding once
// another library is named.
TEST_F(HalvernBindingTest, AMissingLibraryRaisesTheLoadersReasonEvenForAFunctionBoundBefore) {
    // Binds DeleteUser through a real call first; without it the next failure would only show that
    // an unbound function cannot be bound.
    ASSERT_EQ(DeleteUser(server, "nobody"), kUserNotFound);

    SetHalvernLibraryForTesting("libno-such-halvern.so");
    // Asking the loader itself keeps the test independent of how the C library words its messages.
    const std::string reason = LoaderReason("libno-such-halvern.so");
    EXPECT_EQ(RunErrorText([&] { DeleteUser(server, "nobody"); }), reason);
    UserRecord user = BlankUser();
    EXPECT_EQ(RunErrorText([&] { GetUserInfo(server, "nobody", user); }), reason);
    // The error has to be raised before the receive record is touched.
    EXPECT_EQ(user, BlankUser());

    SetHalvernLibraryForTesting("");
    // The failed load has left nothing behind: the same function binds and answers again.
    EXPECT_EQ(DeleteUser(server, "nobody"), kUserNotFound);
}

// libm loads but has no CreateGroup, so the failure comes from looking up the function and not
// from loading the library.
TEST_F(HalvernBindingTest, ALibraryWithoutTheFunctionRaisesTheLoadersReason) {
    SetHalvernLibraryForTesting("libm.so.6");
    EXPECT_EQ(RunErrorText([&] { CreateGroup(kTrue, server, "Sales", ""); }),
              LoaderReason("libm.so.6", "CreateGroup"));
}

TEST_F(HalvernBindingTest, TextFieldsHoldExactlyWhatTheLibraryWrote) {
    UserRecord sent;
    sent.name = "alice";
    sent.password = "Str0ng.Pass";
    sent.full_name = "Alice Liddell";
    sent.comment = "";
    sent.home_dir_drive = "H:";
    sent.acct_expires = -1;
    ASSERT_EQ(CreateUser(server, sent), kSuccess);
    // The call works on copies of the texts, so even the password is still there for the caller
    // afterwards.
    EXPECT_EQ(sent.password, "Str0ng.Pass") << "a record sent comes back unchanged";

    UserRecord user = BlankUser();
    // BlankUser filled this field; unsetting it means the library is given no buffer for it, and
    // it has to come back unset.
    user.usr_comment.reset();
    ASSERT_EQ(GetUserInfo(server, "alice", user), kSuccess);
    EXPECT_EQ(user.name, "alice");
    EXPECT_EQ(user.full_name, "Alice Liddell");
    EXPECT_EQ(user.comment, "");
    EXPECT_EQ(user.home_dir_drive, "H:");
    EXPECT_EQ(user.usr_comment, std::nullopt) << "an unset field receives nothing";
    // The field still holds the blank fill it went in with, which tells an untouched buffer from
    // one the library emptied.
    EXPECT_EQ(user.password, BlankText()) << "the library never hands out a password";
    EXPECT_EQ(user.acct_expires, -1);
}

// The room offered to the library must not depend on the length of the value the caller happens to
// have set.
TEST_F(HalvernBindingTest, AShortReceiveValueStillTakesTheWholeText) {
    const std::string longName(200, 'n');
    UserRecord sent;
    sent.name = "bob";
    sent.full_name = longName;
    ASSERT_EQ(CreateUser(server, sent), kSuccess);

    UserRecord user;
    // Set but empty: it asks for the full name while offering a text of length 0, and all 200
    // characters must still arrive.
    user.full_name = "";
    ASSERT_EQ(GetUserInfo(server, "bob", user), kSuccess);
    EXPECT_EQ(user.full_name, longName);
}

TEST_F(HalvernBindingTest, AFailedLookupLeavesTheRecordAsItWas) {
    UserRecord user = BlankUser();
    EXPECT_EQ(GetUserInfo(server, "nobody", user), kUserNotFound);
    // Comparing whole records catches a write to any field, numbers included.
    EXPECT_EQ(user, BlankUser());

    GroupRecord group = BlankGroupRecord();
    EXPECT_EQ(GetGroupInfo(kTrue, server, "Nowhere", group), kGroupNotFound);
    EXPECT_EQ(group, BlankGroupRecord());
}

// An update tells an unset field from an empty text: carol's unset comment stays "keep me", while
// her full name, sent as "", is cleared.
TEST_F(HalvernBindingTest, AnUnsetFieldOfAnUpdateIsKeptAndAnEmptyOneCleared) {
    UserRecord sent;
    sent.name = "carol";
    sent.comment = "keep me";
    sent.full_name = "Carol King";
    ASSERT_EQ(CreateUser(server, sent), kSuccess);

    UserRecord update;
    update.name = "carol";
    update.full_name = "";
    ASSERT_EQ(SetUserInfo(server, "carol", update), kSuccess);
    const UserRecord user = ReadUser("carol");
    EXPECT_EQ(user.comment, "keep me");
    EXPECT_EQ(user.full_name, "");
}

TEST_F(HalvernBindingTest, GroupInfoComesBackIntoTheBlankRecord) {
    ASSERT_EQ(CreateGroup(kFalse, server, "Printers", "Floor 2"), kSuccess);
    GroupRecord group = BlankGroupRecord();
    ASSERT_EQ(GetGroupInfo(kFalse, server, "Printers", group), kSuccess);
    EXPECT_EQ(group, (GroupRecord{"Printers", "Floor 2"}));
}

TEST_F(HalvernBindingTest, GetDomainServerWritesTheControllerOrLeavesTheResult) {
    std::string result = BlankText();
    // The server's own name also serves as the domain name; the answer is that name with two
    // backslashes in front.
    ASSERT_EQ(GetDomainServer(server, server, result), kSuccess);
    EXPECT_EQ(result, "\\\\" + server);

    // Blanked again so that the answer of the successful call cannot pass for an untouched result.
    result = BlankText();
    EXPECT_EQ(GetDomainServer(server, "NO-SUCH-DOMAIN", result), 2453);  // NERR_DCNotFound
    EXPECT_EQ(result, BlankText());
}

TEST_F(HalvernBindingTest, LastProblemExplainsOnlyTheMostRecentCall) {
    TempFolder folder;
    // A plain file where the database path needs a folder: nothing can be opened or created at
    // notAFolder + "/sam.db", whoever runs the test.
    const std::string notAFolder = folder.WriteFile("plain-file", "");
    UserRecord user = BlankUser();
    {
        // Holds only to the end of this block, so the lookup after it reaches the working database
        // again.
        const ScopedEnvironment database("ORVENDA_SAM_DB", (notAFolder + "/sam.db").c_str());
        EXPECT_NE(GetUserInfo(server, "nobody", user), kSuccess);
        // Copied at once, because the next call replaces the explanation.
        const std::string problem = LastProblem();
        EXPECT_THAT(problem, HasSubstr(notAFolder + "/sam.db"));
        EXPECT_THAT(problem, HasSubstr("Set ORVENDA_SAM_DB to a file this user can create."));
    }
    EXPECT_EQ(GetUserInfo(server, "nobody", user), kUserNotFound);
    EXPECT_EQ(LastProblem(), "") << "a failure the status says all about";

    // Plans status 5 for one CreateGroup call, with a text for LastProblem. The colon inside that
    // text belongs to it and does not end it, and count=1 lets the second call through.
    FailAsPlanned("CreateGroup:5:count=1:problem=the folder: is read-only");
    EXPECT_EQ(CreateGroup(kTrue, server, "Sales", ""), 5);
    EXPECT_EQ(LastProblem(), "the folder: is read-only");
    EXPECT_EQ(CreateGroup(kTrue, server, "Sales", ""), kSuccess);
    EXPECT_EQ(LastProblem(), "");
}

}  // namespace
}  // namespace orvenda::halvern
