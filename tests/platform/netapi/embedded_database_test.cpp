// What the embedded provider guarantees about its database file: where it is, who may read it,
// that passwords are only hashed, that several processes can share it, and that a damaged or
// foreign file gives a status instead of a crash.

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "platform/netapi/embedded/database_file.h"
#include "platform/netapi/embedded/embedded_provider.h"
#include "platform/netapi/embedded/sqlite_database.h"
#include "tests/platform/netapi/crypt_check.h"
#include "tests/platform/netapi/provider_fixture.h"
#include "tests/support/log_file.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace netapi::testing {
namespace {

using orvenda::testing::ReadFileBytes;
using orvenda::testing::ScopedEnvironment;
using orvenda::testing::TempFolder;
using ::testing::Contains;
using ::testing::HasSubstr;
using ::testing::IsSupersetOf;
using ::testing::Not;

// Exercises the embedded provider against real files in a temporary folder, which ORVENDA_SAM_DB
// points it to. Most tests change accounts through the provider and then look at the result from
// outside: file modes, raw bytes, or a second connection to the same database. The provider is
// made on first use and can be closed in between, so a test can edit or inspect the file and then
// continue with a fresh one. The last two tests add users from several processes and several
// threads at once and compare the final list with what was added.
NET_API_STATUS AddUserTo(Provider& provider, const std::string& name, const char* password) {
    const USER_INFO_3 info = NewUserInfo(name.c_str(), password);
    return provider.NetUserAdd(nullptr, 3, reinterpret_cast<const uint8_t*>(&info), nullptr);
}

// "p3u7", user 7 of process 3 ('p') or thread 3 ('t'). Appended piece by piece: GCC 12 at -O3
// takes "p" + std::to_string(...) for an overlapping copy (a false -Wrestrict).
std::string NumberedUser(char maker, int makerIndex, int user) {
    std::string name(1, maker);
    name += std::to_string(makerIndex);
    name += 'u';
    name += std::to_string(user);
    return name;
}

mode_t ModeOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(stat(path.c_str(), &status), 0) << path;
    // The mask keeps the permission bits with set-id and sticky bits and drops the file type, so a
    // plain file gives 0600 and not 0100600. After a failed stat the zeroed structure gives 0.
    return status.st_mode & 07777;
}

// The three environment variables and the path they should lead to. A null pointer means the
// variable is unset, which differs from an empty value.
struct LocationCase {
    const char* name;
    const char* samDb;
    const char* xdgDataHome;
    const char* home;
    const char* expected;
};

// The rows follow the precedence: the named file, then XDG_DATA_HOME, then HOME. An empty value
// falls through to the next, so "" with "/xdg" gives /xdg/orvenda/sam.db. A named file is used as
// it stands, while the other two get a folder and file name appended.
const LocationCase kLocationCases[] = {
    {"NamedFileWins", "/srv/sam.db", "/xdg", "/home/op", "/srv/sam.db"},
    {"XdgDataHome", nullptr, "/xdg", "/home/op", "/xdg/orvenda/sam.db"},
    {"EmptyNameIsUnset", "", "/xdg", "/home/op", "/xdg/orvenda/sam.db"},
    {"HomeWhenNoXdg", nullptr, nullptr, "/home/op", "/home/op/.local/share/orvenda/sam.db"},
    {"HomeWhenXdgEmpty", nullptr, "", "/home/op", "/home/op/.local/share/orvenda/sam.db"},
};

class DatabaseLocationTest : public ::testing::TestWithParam<LocationCase> {};

TEST_P(DatabaseLocationTest, FollowsTheEnvironment) {
    // All three variables are set or cleared for each row, so that the developer's own environment
    // cannot decide the result.
    const LocationCase& row = GetParam();
    const ScopedEnvironment samDb("ORVENDA_SAM_DB", row.samDb);
    const ScopedEnvironment xdg("XDG_DATA_HOME", row.xdgDataHome);
    const ScopedEnvironment home("HOME", row.home);
    EXPECT_EQ(embedded::DatabasePath(), row.expected);
}

INSTANTIATE_TEST_SUITE_P(Environments, DatabaseLocationTest, ::testing::ValuesIn(kLocationCases),
                         orvenda::testing::RowName());

TEST(DatabaseLocationTest, NoPlaceAtAllIsAnError) {
    const ScopedEnvironment samDb("ORVENDA_SAM_DB", nullptr);
    const ScopedEnvironment xdg("XDG_DATA_HOME", nullptr);
    const ScopedEnvironment home("HOME", nullptr);
    // With no variable to go by there is no path to fall back on, and the provider has to turn
    // that into a status instead of guessing a location.
    EXPECT_EQ(embedded::DatabasePath(), std::nullopt);
    const std::unique_ptr<Provider> provider = embedded::MakeEmbeddedProvider();
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider->NetUserGetInfo(nullptr, "Guest", 0, &raw), NERR_ACFNotLoaded);
}

class EmbeddedDatabaseTest : public ::testing::Test {
  protected:
    // Passing path_ here works because folder_ and path_ are declared before environment_ and so
    // are initialized first.
    EmbeddedDatabaseTest() : environment_("ORVENDA_SAM_DB", path_.c_str()) {}

    Provider& provider() {
        // Made on first use, so a test can prepare the file or the umask beforehand, and a call
        // after CloseDatabase opens the file anew. Nothing guards this against two threads
        // arriving together.
        if (!provider_) provider_ = embedded::MakeEmbeddedProvider();
        return *provider_;
    }

    // Closes the connection, which folds the write-ahead log into the file.
    void CloseDatabase() { provider_.reset(); }

    // The bytes of the database, with its write-ahead log when there is one.
    std::string DatabaseBytes() const {
        std::string bytes = ReadFileBytes(path_);
        // Recent changes can sit in the log and not yet in the main file, so a search of the main
        // file alone could miss a password.
        if (std::filesystem::exists(path_ + "-wal")) bytes += ReadFileBytes(path_ + "-wal");
        return bytes;
    }

    // Every password hash that appears anywhere in the database's bytes.
    std::set<std::string> HashesInFile() const {
        // The hash proper is 43 characters: the bytes after it belong to the next field.
        static const std::regex kYescrypt(
            R"(\$y\$[./0-9A-Za-z]+\$[./0-9A-Za-z]+\$[./0-9A-Za-z]{43})");
        const std::string bytes = DatabaseBytes();
        std::set<std::string> hashes;
        // The iterator refers to `bytes` and does not copy it, so the string must outlive the
        // loop.
        for (auto it = std::sregex_iterator(bytes.begin(), bytes.end(), kYescrypt);
             it != std::sregex_iterator(); ++it) {
            // A set, because one hash may occur twice in the bytes, once in the file and once in
            // the log, and should count once.
            hashes.insert(it->str());
        }
        return hashes;
    }

    // The users whose password the database keeps as a hash, read from its own table.
    std::set<std::string> UsersWithAHash() const {
        // This is a connection of its own, so it sees what is committed, whether or not the
        // provider is still open. The table gives the current rows, whereas a search of the bytes
        // can also find remains SQLite has not overwritten.
        embedded::Database database = embedded::Database::Open(path_);
        embedded::Statement users = database.Prepare(
            "SELECT a.name FROM users u JOIN accounts a ON a.rid = u.rid "
            "WHERE u.password_hash IS NOT NULL");
        std::set<std::string> names;
        while (users.Step()) names.insert(users.Text(0));
        return names;
    }

    // Names from the provider itself, built-in accounts included. Calling it opens the database,
    // and creates it if there is none yet.
    std::vector<std::string> UserNames() {
        uint8_t* raw = nullptr;
        uint32_t read = 0;
        uint32_t total = 0;
        EXPECT_EQ(provider().NetUserEnum(nullptr, 0, 0, &raw, MAX_PREFERRED_LENGTH, &read, &total,
                                         nullptr),
                  NERR_Success);
        const Buffer buffer(raw);
        std::vector<std::string> names;
        for (uint32_t i = 0; i < read; ++i)
            names.push_back(EntriesOf<USER_INFO_0>(buffer)[i].usri0_name);
        return names;
    }

    // Destruction runs in reverse order: the provider closes its database first, then the
    // environment is restored, and the folder goes last. The path lies two levels below the
    // folder, so the provider has to create data and data/orvenda itself.
    TempFolder folder_;
    const std::string path_ = folder_.PathOf("data/orvenda/sam.db");

  private:
    ScopedEnvironment environment_;
    std::unique_ptr<Provider> provider_;
};

TEST_F(EmbeddedDatabaseTest, FileAndFoldersAreOnlyForTheirOwner) {
    // The umask belongs to the whole process, so it is put back right after the one call that
    // needs it.
    const mode_t previous = umask(0);  // the most open umask must not open them up
    EXPECT_EQ(AddUserTo(provider(), "jsmith", "Secret#1"), NERR_Success);
    umask(previous);
    EXPECT_EQ(ModeOf(path_), 0600u);
    EXPECT_EQ(ModeOf(folder_.PathOf("data/orvenda")), 0700u);
    EXPECT_EQ(ModeOf(folder_.PathOf("data")), 0700u);
    // The log exists only while the database is in use, so its absence is no failure. When present
    // it holds the same data as the file and needs the same mode.
    if (std::filesystem::exists(path_ + "-wal")) {
        EXPECT_EQ(ModeOf(path_ + "-wal"), 0600u);
    }
}

TEST_F(EmbeddedDatabaseTest, UmaskThatForbidsEverythingStillGivesAUsableDatabase) {
    // With this umask a plain create would end up without permissions: 0600 & ~0777 is 0. The
    // modes have to be set explicitly afterwards.
    const mode_t previous = umask(0777);
    // The status is kept and checked later, so that nothing but this call runs under the harsh
    // umask.
    const NET_API_STATUS status = AddUserTo(provider(), "jsmith", "Secret#1");
    umask(previous);
    EXPECT_EQ(status, NERR_Success);
    EXPECT_EQ(ModeOf(path_), 0600u);
    EXPECT_EQ(ModeOf(folder_.PathOf("data")), 0700u);
    EXPECT_THAT(UserNames(), Contains("jsmith"));
}

TEST_F(EmbeddedDatabaseTest, PasswordsAreStoredOnlyAsSaltedHashes) {
    const std::string password = "Tr0ub4dor&3-unique";
    ASSERT_EQ(AddUserTo(provider(), "alice", password.c_str()), NERR_Success);
    // Both users get the same password on purpose. With a shared or missing salt their hashes
    // would be equal, and the set below would have one element instead of 2.
    ASSERT_EQ(AddUserTo(provider(), "bob", password.c_str()), NERR_Success);
    CloseDatabase();
    const std::string bytes = DatabaseBytes();
    EXPECT_THAT(bytes, Not(HasSubstr(password)));
    const std::set<std::string> hashes = HashesInFile();
    ASSERT_EQ(hashes.size(), 2u) << "one hash per user, each with its own salt";
    for (const std::string& hash : hashes) {
        EXPECT_THAT(hash, Not(HasSubstr(password)));
        // The stored hash contains its own method and salt, so it serves as the setting. Hashing
        // the right password under it gives the same string again.
        EXPECT_EQ(CryptR(password, hash), hash) << "the system's crypt() verifies the password";
    }
}

TEST_F(EmbeddedDatabaseTest, NullPasswordOnSetKeepsTheHash) {
    ASSERT_EQ(AddUserTo(provider(), "alice", "Secret#1"), NERR_Success);
    CloseDatabase();
    const std::set<std::string> before = HashesInFile();
    ASSERT_EQ(before.size(), 1u);

    // A null password in the structure means "leave it as it is". The comment is changed as well,
    // so the call has something to write.
    USER_INFO_3 change = NewUserInfo("alice", nullptr);
    change.usri3_comment = const_cast<char*>("changed");
    ASSERT_EQ(provider().NetUserSetInfo(nullptr, "alice", 3,
                                        reinterpret_cast<const uint8_t*>(&change), nullptr),
              NERR_Success);
    CloseDatabase();
    // The sets are equal only if the very same hash survived; hashing the same password again
    // would have given a new salt and another string.
    EXPECT_EQ(HashesInFile(), before);

    // The rest of the record is reused, so the password is the one difference from the call
    // before.
    change.usri3_password = const_cast<char*>("Another#2");
    ASSERT_EQ(provider().NetUserSetInfo(nullptr, "alice", 3,
                                        reinterpret_cast<const uint8_t*>(&change), nullptr),
              NERR_Success);
    CloseDatabase();
    EXPECT_THAT(DatabaseBytes(), Not(HasSubstr("Another#2")));
    EXPECT_NE(HashesInFile(), before) << "a new hash for the new password";
}

// The empty password gets no hash (hashing it would cost as much as any other and hide
// nothing), and setting it removes the hash of the password before.
TEST_F(EmbeddedDatabaseTest, AnEmptyPasswordIsKeptWithoutAHashAndReplacesAnEarlierOne) {
    ASSERT_EQ(AddUserTo(provider(), "empty", ""), NERR_Success);
    // A null password on add is accepted and leaves no hash, just as the empty one does. On a set
    // the two differ: null keeps the hash and "" removes it.
    ASSERT_EQ(AddUserTo(provider(), "unsent", nullptr), NERR_Success);
    ASSERT_EQ(AddUserTo(provider(), "alice", "Secret#1"), NERR_Success);
    EXPECT_EQ(UsersWithAHash(), std::set<std::string>{"alice"});

    const USER_INFO_3 change = NewUserInfo("alice", "");
    ASSERT_EQ(provider().NetUserSetInfo(nullptr, "alice", 3,
                                        reinterpret_cast<const uint8_t*>(&change), nullptr),
              NERR_Success);
    // No user has a hash now, so alice's earlier one was cleared from her row and not kept beside
    // the empty password.
    EXPECT_THAT(UsersWithAHash(), ::testing::IsEmpty());
}

TEST_F(EmbeddedDatabaseTest, FileThatIsNotADatabaseIsReportedAndLeftAlone) {
    // The folders are made by the test, since no provider has run yet to create them.
    std::filesystem::create_directories(folder_.PathOf("data/orvenda"));
    const std::string garbage(4096, 'x');
    folder_.WriteFile("data/orvenda/sam.db", garbage);
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "Guest", 0, &raw), NERR_InvalidDatabase);
    EXPECT_EQ(raw, nullptr);
    // Writing calls must be refused as well as reading ones, because an attempt to set up tables
    // could overwrite a file that belongs to something else.
    EXPECT_EQ(AddUserTo(provider(), "jsmith", "Secret#1"), NERR_InvalidDatabase);
    EXPECT_EQ(provider().NetGroupDel(nullptr, "Sales"), NERR_InvalidDatabase);
    // The bytes are compared after three refused calls, so none of them repaired, replaced or
    // truncated the file.
    EXPECT_EQ(ReadFileBytes(path_), garbage);
    // Calls that need no database still work.
    EXPECT_EQ(provider().NetGetDCName(nullptr, nullptr, &raw), NERR_Success);
    Buffer(raw).reset();
}

// Offsets in the header of a SQLite file: big-endian 32-bit numbers.
constexpr size_t kUserVersionOffset = 60;
// Both numbers take four bytes, so this one covers bytes 68 to 71, with the least significant in
// byte 71.
constexpr size_t kApplicationIdOffset = 68;

// The parameter is the offset of the header field to alter. The fixture supplies the database and
// WithParamInterface adds the parameter to it.
class ForeignDatabaseTest : public EmbeddedDatabaseTest,
                            public ::testing::WithParamInterface<size_t> {};

TEST_P(ForeignDatabaseTest, DatabaseOfAnotherProgramOrVersionIsRefused) {
    ASSERT_EQ(AddUserTo(provider(), "jsmith", "Secret#1"), NERR_Success);
    // The log has to be folded in before the file is read and rewritten; otherwise the log could
    // bring the old header page back.
    CloseDatabase();
    std::string bytes = ReadFileBytes(path_);
    ASSERT_GT(bytes.size(), GetParam() + 4);
    // Offset + 3 is the low byte of a big-endian number. Adding 7 changes it whatever it was, even
    // when it wraps: 1 becomes 8, and 250 becomes 1. The rest of the file stays a valid database.
    bytes[GetParam() + 3] = static_cast<char>(bytes[GetParam() + 3] + 7);
    folder_.WriteFile("data/orvenda/sam.db", bytes);
    uint8_t* raw = nullptr;
    EXPECT_EQ(provider().NetUserGetInfo(nullptr, "jsmith", 0, &raw), NERR_InvalidDatabase);
    // The refusal must cover writes too, so that a database of another kind or version is not
    // altered.
    EXPECT_EQ(AddUserTo(provider(), "other", "Secret#1"), NERR_InvalidDatabase);
}

INSTANTIATE_TEST_SUITE_P(HeaderFields, ForeignDatabaseTest,
                         ::testing::Values(kApplicationIdOffset, kUserVersionOffset));

TEST_F(EmbeddedDatabaseTest, FollowsTheFileTheEnvironmentNamesNow) {
    ASSERT_EQ(AddUserTo(provider(), "first", "Secret#1"), NERR_Success);
    const std::string second = folder_.PathOf("second.db");
    {
        // The same provider object stays in use while the variable changes, so it has to look up
        // the path again on a later call and not just when it is made.
        const ScopedEnvironment other("ORVENDA_SAM_DB", second.c_str());
        EXPECT_THAT(UserNames(), Not(Contains("first")));
        ASSERT_EQ(AddUserTo(provider(), "second", "Secret#1"), NERR_Success);
    }
    // Leaving the block restored the variable, and the provider returns to the first file with its
    // contents intact.
    EXPECT_THAT(UserNames(), Contains("first"));
    EXPECT_THAT(UserNames(), Not(Contains("second")));
}

TEST_F(EmbeddedDatabaseTest, ConcurrentProcessesLoseNoChange) {
    constexpr int kProcesses = 3;
    constexpr int kUsersEach = 15;
    int start[2];
    // The pipe is the starting gate: the children block on reading from it until the parent
    // writes.
    ASSERT_EQ(pipe(start), 0);
    std::vector<pid_t> children;
    for (int process = 0; process < kProcesses; ++process) {
        // The parent has not called provider() yet. A SQLite connection must not be carried across
        // a fork, so each process makes its own afterwards.
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // No test framework here: only the provider, a fresh one, and _exit.
            close(start[1]);
            char go = 0;
            // If the parent goes away without writing, read returns 0 and the child leaves with
            // status 2 instead of waiting forever. That works because each child closes its copy
            // of the writing end.
            if (read(start[0], &go, 1) != 1) _exit(2);
            const std::unique_ptr<Provider> own = embedded::MakeEmbeddedProvider();
            int failures = 0;
            for (int i = 0; i < kUsersEach; ++i) {
                const std::string name = NumberedUser('p', process, i);
                // A database kept busy past the wait answers "short of resources": try again.
                NET_API_STATUS status = AddUserTo(*own, name, "Secret#1");
                // Up to 10 retries follow the first attempt, so a name is tried 11 times at most.
                // Other errors are not retried, because they would point to a lost or damaged
                // change.
                for (int retry = 0; status == ERROR_NO_SYSTEM_RESOURCES && retry < 10; ++retry) {
                    status = AddUserTo(*own, name, "Secret#1");
                }
                if (status != NERR_Success) {
                    std::fprintf(stderr, "adding %s gave %u\n", name.c_str(), status);
                    ++failures;
                }
            }
            // _exit ends the child without running exit handlers or returning into the test
            // framework, which would otherwise report results a second time.
            _exit(failures == 0 ? 0 : 1);
        }
        children.push_back(child);
    }
    close(start[0]);
    // All start at once, on a file none of them has created yet.
    const std::string go(kProcesses, 'g');
    // One byte for each child: each reads a single byte, so 3 bytes release 3 processes.
    ASSERT_EQ(write(start[1], go.data(), go.size()), static_cast<ssize_t>(go.size()));
    close(start[1]);
    for (const pid_t child : children) {
        int status = 0;
        // Waiting for every child comes before the list is read, so that no process is still
        // adding users.
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
    }
    // The list must match exactly: 2 built-in accounts and 3 * 15 added users make 47 names. A
    // lost or doubled user fails the test.
    std::vector<std::string> expected = {"Administrator", "Guest"};
    for (int process = 0; process < kProcesses; ++process) {
        for (int i = 0; i < kUsersEach; ++i) {
            expected.push_back(NumberedUser('p', process, i));
        }
    }
    EXPECT_THAT(UserNames(), ::testing::UnorderedElementsAreArray(expected));
}

TEST_F(EmbeddedDatabaseTest, ThreadsShareOneProvider) {
    constexpr int kThreads = 4;
    constexpr int kUsersEach = 5;
    // The provider is made here, before the threads start, because its creation on first use is
    // not guarded by a lock.
    Provider& shared = provider();
    std::vector<std::thread> threads;
    // Each thread counts in its own element and the vector keeps its size, so the counters need no
    // lock.
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t) {
        // `t` is captured by value because the loop goes on changing it. The rest is captured by
        // reference and outlives the threads, which are joined below.
        threads.emplace_back([&, t] {
            for (int i = 0; i < kUsersEach; ++i) {
                const std::string name = NumberedUser('t', t, i);
                if (AddUserTo(shared, name, "Secret#1") != NERR_Success)
                    ++failures[static_cast<size_t>(t)];
            }
        });
    }
    for (std::thread& thread : threads) thread.join();
    EXPECT_THAT(failures, ::testing::Each(0));
    // 2 built-in accounts and 4 * 5 added ones make 22. The count is taken after the joins, so it
    // sees the work of all threads.
    EXPECT_EQ(UserNames().size(), 2u + kThreads * kUsersEach);
}

}  // namespace
}  // namespace netapi::testing
