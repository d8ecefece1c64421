// GetLastProblem: the explanation of the calling thread's last failed call.

#include <gmock/gmock.h>

#include <string>

#include "tests/library/halvern_fixture.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace halvern::testing {
namespace {

using orvenda::testing::ScopedEnvironment;
using orvenda::testing::TempFolder;
using ::testing::HasSubstr;
using ::testing::StartsWith;

constexpr int32_t kMoreData = 234;
constexpr int32_t kInvalidParameter = 87;

// The base class is built first and sets up its own database; this class then points
// ORVENDA_SAM_DB at a path that cannot be opened, so calls that need the database fail.
class ProblemExportTest : public HalvernTest {
  protected:
    // A database path under a plain file, which no one can create.
    ProblemExportTest()
        : unusable_(folder_.WriteFile("plain-file", "") + "/sam.db"),
          database_("ORVENDA_SAM_DB", unusable_.c_str()) {}

    // The order of these members matters: the folder must exist before the path is made from it,
    // and the path before the environment variable is set to it.
    TempFolder folder_;
    const std::string unusable_;

  private:
    ScopedEnvironment database_;
};

TEST_F(ProblemExportTest, ExplainsTheLastFailedCallOnly) {
    ASSERT_NE(DeleteUser(server.c_str(), "nobody"), 0);
    std::string buffer(1024, '\0');
    ASSERT_EQ(GetLastProblem(buffer.data(), 1024), 0);
    // Taken through c_str so that the copy ends at the terminator and not at the buffer's 1024
    // bytes.
    const std::string explanation = buffer.c_str();
    EXPECT_THAT(explanation, StartsWith("account database " + unusable_ + ": "));
    EXPECT_THAT(explanation, HasSubstr("Set ORVENDA_SAM_DB to a file this user can create."));
    ASSERT_EQ(GetLastProblem(buffer.data(), 1024), 0);
    EXPECT_EQ(buffer.c_str(), explanation) << "asking again changes nothing";

    char name[256] = "";
    char* result = name;
    // A call that succeeds clears the explanation kept from the failed one.
    ASSERT_EQ(GetDomainServer(server.c_str(), "", &result), 0) << "needs no database";
    ASSERT_EQ(GetLastProblem(buffer.data(), 1024), 0);
    EXPECT_STREQ(buffer.c_str(), "");
}

TEST_F(ProblemExportTest, ABufferTooSmallGetsTheStartOfTheText) {
    ASSERT_NE(DeleteUser(server.c_str(), "nobody"), 0);
    char small[11];
    EXPECT_EQ(GetLastProblem(small, sizeof small), kMoreData);
    // Eleven bytes hold the first ten characters and the terminator, so even a cut text is a valid
    // string.
    EXPECT_STREQ(small, "account da");
    EXPECT_EQ(GetLastProblem(nullptr, 10), kInvalidParameter);
    EXPECT_EQ(GetLastProblem(small, 0), kInvalidParameter);
}

}  // namespace
}  // namespace halvern::testing
