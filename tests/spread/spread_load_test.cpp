// A load spread over two workers that both apply their lines to this computer's database: the
// whole of the parent and worker machinery, without a domain (whose DCs are picked from its
// DNS; the tests labelled multidc take that part on two real DCs).

#include "program/spread/spread_load.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <regex>
#include <string>
#include <vector>

#include "platform/system/program_folder.h"
#include "program/datafiles/preprocess.h"
#include "program/load/load_pass.h"
#include "program/load/pending_password.h"
#include "program/load/rejects_file.h"
#include "program/run/run_log.h"
#include "tests/support/account_queries.h"
#include "tests/support/log_file.h"
#include "tests/support/run_fixture.h"

namespace orvenda {
namespace {

using ::testing::ElementsAre;
using testing::FindUser;
using testing::GlobalGroupsOf;
using testing::ReadFileBytes;

// "u1" and the like, appended piece by piece: GCC 12 at -O3 takes "u" + std::to_string(1) for
// an overlapping copy (a false -Wrestrict).
std::string Numbered(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

class SpreadLoadTest : public testing::RunTest {
  protected:
    // Pre-processes the files and loads them spread over two workers on this computer, as far
    // as a cancel lets it.
    std::vector<LoadResult> LoadSpread(const DataFileNames& files, int32_t passwordOption) {
        glAction = kActionAddIgnoreExisting;
        glPasswordOption = passwordOption;
        giMustChange = true;
        gsServer = server;
        gLoadTallies = {};
        OpenLog();
        for (const FileKind kind : kAllFileKinds) {
            int32_t items = 0;
            EXPECT_EQ(PreprocessFile(kind, files[static_cast<std::size_t>(kind) - 1],
                                     LinesOfKind(kind), items),
                      PreprocessResult::Clean);
        }
        SpreadLoad spread({server, server});
        std::vector<LoadResult> results;
        for (const FileKind kind : kAllFileKinds) {
            results.push_back(LoadFile(kind, files[static_cast<std::size_t>(kind) - 1], &spread));
            if (results.back() == LoadResult::Abandoned) break;
        }
        spread.Finish();
        linesApplied = spread.linesApplied();
        log = ReadFileBytes(gsLogFile);
        return results;
    }

    // The numbers of the lines the log says were applied, in the order it says so.
    std::vector<int> AppliedLinesOfLog() const {
        const std::regex applied("Line ([0-9]+) on " +
                                 std::regex_replace(server, std::regex(R"(\\)"), R"(\\)"));
        std::vector<int> order;
        for (auto match = std::sregex_iterator(log.begin(), log.end(), applied);
             match != std::sregex_iterator(); ++match) {
            order.push_back(std::stoi((*match)[1]));
        }
        return order;
    }

    std::string log;                 // of the last load
    std::vector<long> linesApplied;  // by each worker in the last load

    // Whether any password record is left in the state folder.
    static bool PasswordRecordsLeft() {
        for (const auto& entry :
             std::filesystem::directory_iterator(platform::system::StateFolder())) {
            if (entry.path().filename().string().starts_with(kPendingPasswordFileName)) {
                return true;
            }
        }
        return false;
    }
};

TEST_F(SpreadLoadTest, OneLogOnePasswordFileAndOneRejectsFileInTheFilesOrder) {
    const auto groups = data.WriteFile("groups.txt", "G1,\r\nG2,\r\nG3,\r\nG4,\r\n");
    std::string users;
    std::string relationships;
    for (int i = 1; i <= 12; ++i) {
        users += Numbered("u", i);
        users += Numbered(",User ", i);
        users += ",,,,,\r\n";
        relationships += Numbered("u", i);
        relationships += Numbered(",G", i % 4 + 1);
        relationships += "\r\n";
    }
    users += "u13,,,,,\r\n";                // line 13: invalid
    relationships += "u1,NoSuchGroup\r\n";  // line 13: rejected
    const auto results = LoadSpread(
        {groups, data.WriteFile("users.txt", users), data.WriteFile("rel.txt", relationships)},
        kPasswordRandom);
    EXPECT_EQ(results, (std::vector<LoadResult>{LoadResult::Applied, LoadResult::Rejected,
                                                LoadResult::Rejected}));

    for (int i = 1; i <= 12; ++i) {
        const std::string user = Numbered("u", i);
        ASSERT_TRUE(FindUser(user)) << user;
        EXPECT_EQ(GlobalGroupsOf(user),
                  (std::vector<std::string>{"Domain Users", Numbered("G", i % 4 + 1)}))
            << user;
    }
    // Each user the load made once, with a password.
    const std::string passwords = ReadFileBytes(gsPasswordFile);
    for (int i = 1; i <= 12; ++i) {
        const std::string user = Numbered("u", i);
        std::string pattern = "(^|\n)";
        pattern.append(user).append(" +").append(user).append("[1-9][0-9][0-9]\r\n");
        const std::regex line(pattern);
        EXPECT_EQ(std::distance(std::sregex_iterator(passwords.begin(), passwords.end(), line),
                                std::sregex_iterator()),
                  1)
            << user << " in\n"
            << passwords;
    }
    EXPECT_FALSE(PasswordRecordsLeft());

    EXPECT_GT(linesApplied[0], 0);
    EXPECT_GT(linesApplied[1], 0);
    // The lines in their order, each saying which DC applied it, the failure right after its
    // line.
    std::vector<int> expected;
    for (const int count : {4, 12, 13}) {
        for (int line = 1; line <= count; ++line) expected.push_back(line);
    }
    EXPECT_EQ(AppliedLinesOfLog(), expected);
    EXPECT_TRUE(std::regex_search(log, std::regex("Line 12 on [^\r]*\r\n[^\r]*Line 13: Too few "
                                                  "fields.\r\n[^\r]*Loading ")))
        << log;
    EXPECT_TRUE(std::regex_search(
        log,
        std::regex("Line 13 on [^\r]*\r\n[^\r]*Failed to add user 'u1' to global group "
                   "'NoSuchGroup'[^\r]*\r\n *The above error\\(s\\) occurred on line 13\r\n$")))
        << log;
    // The front end is told of each failure in the log's words, a worker's as the run's own.
    EXPECT_THAT(window.lineErrors(),
                ElementsAre("13: Too few fields.",
                            "13: Failed to add user 'u1' to global group 'NoSuchGroup' : The "
                            "group name could not be found."));
    EXPECT_TRUE(
        ReadFileBytes(RejectsFilePath(FileKind::User)).ends_with("\n## Line 13\r\nu13,,,,,\r\n"));
    EXPECT_TRUE(ReadFileBytes(RejectsFilePath(FileKind::Relationship))
                    .ends_with("\n## Line 13\r\nu1,NoSuchGroup\r\n"));
}

// Ctrl-C during a spread load: the lines in flight on each worker are finished, each once, and
// nothing after the line where the load stopped is applied.
TEST_F(SpreadLoadTest, ACancelFinishesTheLinesInFlightAndNoMore) {
    std::string users;
    for (int i = 1; i <= 40; ++i) {
        users += Numbered("c", i);
        users += ",,,,,,\r\n";
    }
    window.PressCancelAtEvents(12);
    window.Answer(MessageAnswer::Yes);
    EXPECT_EQ(LoadSpread({"", data.WriteFile("users.txt", users), ""}, kPasswordRandom),
              (std::vector<LoadResult>{LoadResult::Applied, LoadResult::Abandoned}));
    ASSERT_GT(glAbandonLine, 0);
    ASSERT_LT(glAbandonLine, 40);
    std::vector<int> expected;
    for (int line = 1; line <= glAbandonLine; ++line) expected.push_back(line);
    EXPECT_EQ(AppliedLinesOfLog(), expected);
    const std::string passwords = ReadFileBytes(gsPasswordFile);
    for (int i = 1; i <= 40; ++i) {
        const std::string user = Numbered("c", i);
        EXPECT_EQ(FindUser(user).has_value(), i <= glAbandonLine) << user;
        EXPECT_EQ(passwords.find("\n" + user + " ") != std::string::npos, i <= glAbandonLine)
            << user;
    }
    EXPECT_FALSE(PasswordRecordsLeft());
}

}  // namespace
}  // namespace orvenda
