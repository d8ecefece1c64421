// The samba provider's credentials: a ticket cache first, else a private authentication file.

#include <gmock/gmock.h>
#include <sys/stat.h>

#include <sstream>
#include <string>

#include "platform/netapi/samba/credentials.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace netapi::samba {
namespace {

using orvenda::testing::ScopedEnvironment;
using ::testing::HasSubstr;
using ::testing::Not;

// Only the first = splits a line, so the password keeps its own "=" and its inner space, while
// blanks around it are trimmed. Keys ignore case, the carriage return is dropped, and comments or
// lines without a setting are skipped.
TEST(AuthFileTest, ReadsTheThreeSettings) {
    std::istringstream file(
        "# the operator's own\n  Username = admin\npassword=  p=ss word \ndomain = ORVENDA\r\n"
        "unrelated line\n");
    const Credentials credentials = ParseAuthFile(file);
    EXPECT_EQ(credentials.username, "admin");
    EXPECT_EQ(credentials.password, "p=ss word");
    EXPECT_EQ(credentials.domain, "ORVENDA");
}

// Starts its tests with no usable ticket cache, so that the authentication file decides unless a
// test names a cache itself.
class FindCredentialsTest : public ::testing::Test {
  protected:
    std::string WriteAuthFile(mode_t mode) {
        // The path is the same on each call, so a later call in one test replaces the file. The
        // mode is set by chmod after writing, which makes it exact whatever the process's umask
        // is.
        const std::string path =
            folder_.WriteFile("auth", "username = admin\npassword = Secret#9\ndomain = D\n");
        ::chmod(path.c_str(), mode);
        return path;
    }

    // Must be declared before `cache_`, whose initializer already asks it for a path.
    orvenda::testing::TempFolder folder_;
    // No ticket cache: KRB5CCNAME names a file that is not there.
    ScopedEnvironment cache_{"KRB5CCNAME", ("FILE:" + folder_.PathOf("no-cache")).c_str()};
};

TEST_F(FindCredentialsTest, UsesAPrivateAuthFile) {
    const ScopedEnvironment file("ORVENDA_AUTH_FILE", WriteAuthFile(0600).c_str());
    const Credentials credentials = FindCredentials();
    EXPECT_EQ(credentials.problem, "");
    EXPECT_FALSE(credentials.useTicketCache);
    EXPECT_EQ(credentials.username, "admin");
    EXPECT_EQ(credentials.password, "Secret#9");
}

TEST_F(FindCredentialsTest, RefusesAnAuthFileOthersCanRead) {
    // Each of these modes grants something beyond the owner. 0620 lets the group write but not
    // read, and is refused too: the rule is private to the owner, not merely unreadable.
    for (const mode_t mode : {0644u, 0640u, 0604u, 0620u}) {
        const std::string path = WriteAuthFile(mode);
        const ScopedEnvironment file("ORVENDA_AUTH_FILE", path.c_str());
        const Credentials credentials = FindCredentials();
        // The problem gives the operator the command to run, with the path filled in. It must not
        // quote the file's contents, and the password must not be handed on with the refusal.
        EXPECT_THAT(credentials.problem, HasSubstr("chmod 600 " + path)) << mode;
        EXPECT_THAT(credentials.problem, Not(HasSubstr("Secret#9")));
        EXPECT_EQ(credentials.password, "") << mode;
    }
}

// Two ways to have nothing: with no file named, the advice is kinit; with a name that leads
// nowhere, the problem shows that path. The second setting overrides the first for the second
// lookup.
TEST_F(FindCredentialsTest, SaysWhatToDoWithoutAny) {
    const ScopedEnvironment file("ORVENDA_AUTH_FILE", nullptr);
    EXPECT_THAT(FindCredentials().problem, HasSubstr("kinit"));
    const ScopedEnvironment missing("ORVENDA_AUTH_FILE", folder_.PathOf("missing").c_str());
    EXPECT_THAT(FindCredentials().problem, HasSubstr(folder_.PathOf("missing")));
}

// libnetapi points KRB5CCNAME at a memory cache of its own once it has logged on with a
// password: that is no kinit of the operator's, and the next server needs the password again.
TEST_F(FindCredentialsTest, UsesTheAuthFileWhenKrb5ccnameNamesAMemoryCache) {
    const ScopedEnvironment file("ORVENDA_AUTH_FILE", WriteAuthFile(0600).c_str());
    // Both a named memory cache and the bare prefix must be passed over, so the decision rests on
    // the MEMORY: type and not on one particular name.
    for (const char* cache : {"MEMORY:cliconnect", "MEMORY:"}) {
        const ScopedEnvironment named("KRB5CCNAME", cache);
        const Credentials credentials = FindCredentials();
        EXPECT_FALSE(credentials.useTicketCache) << cache;
        EXPECT_EQ(credentials.username, "admin") << cache;
        EXPECT_EQ(credentials.password, "Secret#9") << cache;
    }
}

// Both sources are usable here, so the result shows their order. The cache file holds just the
// word "tickets", which is enough for it to be chosen, and the password then stays empty.
TEST_F(FindCredentialsTest, PrefersATicketCache) {
    const std::string cache = folder_.WriteFile("cache", "tickets");
    const ScopedEnvironment named("KRB5CCNAME", ("FILE:" + cache).c_str());
    const ScopedEnvironment file("ORVENDA_AUTH_FILE", WriteAuthFile(0600).c_str());
    const Credentials credentials = FindCredentials();
    EXPECT_TRUE(credentials.useTicketCache);
    EXPECT_EQ(credentials.password, "");
}

}  // namespace
}  // namespace netapi::samba
