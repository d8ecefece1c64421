// How the embedded provider turns failures of its database into statuses and explanations.

#include "platform/netapi/embedded/call_failure.h"

#include <gmock/gmock.h>
#include <sqlite3.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <optional>
#include <string>

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/embedded/database_file.h"
#include "platform/netapi/embedded/embedded_provider.h"
#include "platform/netapi/embedded/sqlite_database.h"
#include "tests/platform/netapi/provider_fixture.h"
#include "tests/support/row_name.h"
#include "tests/support/scoped_environment.h"
#include "tests/support/temp_folder.h"

namespace netapi::testing {
namespace {

using orvenda::testing::ScopedEnvironment;
using orvenda::testing::TempFolder;
using ::testing::HasSubstr;

// Checks how an exception from the database layer becomes a status for the caller and a text in
// ReportedProblems. Two tables throw SqliteError and DatabaseFileError by hand and pass them
// through StatusOfCurrentException, so no broken disk or file is needed. The last test goes the
// whole way instead: a second connection holds the write lock while a real provider tries to add a
// user. The reported problems outlive a single call, so the tests clear them before they provoke a
// failure.
struct SqliteFailureRow {
    const char* name;
    int code;  // SQLite's extended result code
    NET_API_STATUS status;
    const char* advice;  // part of the explanation
};

// Extended codes carry the primary code in their low byte: SQLITE_BUSY_SNAPSHOT is 517, and 517 &
// 0xFF is 5, SQLITE_BUSY. The rows with extended codes therefore expect the status of their
// primary code's family. The constraint and SQL error rows must not be taken for a damaged file,
// which would tell the user to move a good database away.
const SqliteFailureRow kSqliteFailureRows[] = {
    {"Busy", SQLITE_BUSY, ERROR_NO_SYSTEM_RESOURCES, "let it finish, then try again"},
    {"BusySnapshot", SQLITE_BUSY_SNAPSHOT, ERROR_NO_SYSTEM_RESOURCES, "try again"},
    {"Locked", SQLITE_LOCKED, ERROR_NO_SYSTEM_RESOURCES, "try again"},
    {"ReadOnly", SQLITE_READONLY, ERROR_FILE_READ_ONLY, "writable"},
    {"ReadOnlyDirectory", SQLITE_READONLY_DIRECTORY, ERROR_FILE_READ_ONLY, "writable"},
    {"DiskFull", SQLITE_FULL, ERROR_DISK_FULL, "Free some space"},
    {"WriteFailed", SQLITE_IOERR_WRITE, NERR_ACFFileIOFail, "Check the disk"},
    {"Corrupt", SQLITE_CORRUPT, NERR_InvalidDatabase, "Move the file away"},
    {"NotADatabase", SQLITE_NOTADB, NERR_InvalidDatabase, "Move the file away"},
    {"ConstraintIsNoDamage", SQLITE_CONSTRAINT, ERROR_INTERNAL_ERROR, "report it"},
    {"SqlErrorIsNoDamage", SQLITE_ERROR, ERROR_INTERNAL_ERROR, "report it"},
    {"Permission", SQLITE_PERM, ERROR_ACCESS_DENIED, "permissions"},
};

class SqliteFailureTest : public ::testing::TestWithParam<SqliteFailureRow> {};

TEST_P(SqliteFailureTest, HasItsOwnStatusAndSaysWhatToDo) {
    const SqliteFailureRow& row = GetParam();
    // Text left by an earlier row could satisfy the HasSubstr checks below.
    ForgetReportedProblems();
    NET_API_STATUS status = NERR_Success;
    try {
        throw embedded::SqliteError(row.code, "what SQLite said");
    } catch (...) {
        // The exception is not passed as an argument, so the call has to be made while the handler
        // is active.
        status = embedded::StatusOfCurrentException("/srv/sam.db");
    }
    EXPECT_EQ(status, row.status);
    EXPECT_THAT(ReportedProblems(), HasSubstr("account database /srv/sam.db: what SQLite said."));
    EXPECT_THAT(ReportedProblems(), HasSubstr(row.advice));
}

INSTANTIATE_TEST_SUITE_P(Codes, SqliteFailureTest, ::testing::ValuesIn(kSqliteFailureRows),
                         orvenda::testing::RowName());

struct FileFailureRow {
    const char* name;
    int error;
    NET_API_STATUS status;
};

// These are errno values rather than SQLite codes, yet the first four share their statuses with
// the matching SQLite rows: ENOSPC and SQLITE_FULL both give ERROR_DISK_FULL.
const FileFailureRow kFileFailureRows[] = {
    {"ReadOnlyFileSystem", EROFS, ERROR_FILE_READ_ONLY},
    {"NoSpace", ENOSPC, ERROR_DISK_FULL},
    {"InputOutput", EIO, NERR_ACFFileIOFail},
    {"Access", EACCES, ERROR_ACCESS_DENIED},
    {"NoSuchFolder", ENOTDIR, NERR_ACFNotLoaded},
};

class FileFailureTest : public ::testing::TestWithParam<FileFailureRow> {};

TEST_P(FileFailureTest, HasItsOwnStatus) {
    ForgetReportedProblems();
    NET_API_STATUS status = NERR_Success;
    try {
        throw embedded::DatabaseFileError(GetParam().error, "cannot create the folder");
    } catch (...) {
        status = embedded::StatusOfCurrentException("/srv/sam.db");
    }
    EXPECT_EQ(status, GetParam().status);
    EXPECT_THAT(ReportedProblems(), HasSubstr("/srv/sam.db"));
}

INSTANTIATE_TEST_SUITE_P(Errors, FileFailureTest, ::testing::ValuesIn(kFileFailureRows),
                         orvenda::testing::RowName());

// Another program's write transaction keeps the database busy.
TEST(BusyDatabaseTest, AnswersShortOfResourcesSoonAndWorksOnceReleased) {
    // The provider and the second connection must use the same file, so the path goes to one
    // through the environment and to the other directly.
    TempFolder folder;
    const std::string path = folder.PathOf("sam.db");
    const ScopedEnvironment database("ORVENDA_SAM_DB", path.c_str());
    const std::unique_ptr<Provider> provider = embedded::MakeEmbeddedProvider();
    const USER_INFO_3 alice = NewUserInfo("alice", "Secret#1");
    const auto* record = reinterpret_cast<const uint8_t*>(&alice);
    uint8_t* raw = nullptr;
    // This first call makes the provider open and set up its database before the lock is taken, so
    // that the failure below comes from adding the user.
    ASSERT_EQ(provider->NetUserGetInfo(nullptr, "Guest", 0, &raw), NERR_Success);
    Buffer(raw).reset();

    // The optional lets the test destroy this connection, and with it the lock, in the middle of
    // its scope.
    auto other = std::make_optional(embedded::Database::Open(path));
    // IMMEDIATE takes the write lock at once; a plain BEGIN would wait for the first statement and
    // block nobody.
    other->Execute("BEGIN IMMEDIATE");
    ForgetReportedProblems();
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(provider->NetUserAdd(nullptr, 3, record, nullptr), ERROR_NO_SYSTEM_RESOURCES);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(8))
        << "a caller that can take a Cancel gets control back";
    EXPECT_THAT(ReportedProblems(), HasSubstr("try again"));

    other.reset();  // rolls back and closes
    // The same record on the same provider now succeeds, so the failed attempt left neither a
    // half-added user nor a stuck connection behind.
    EXPECT_EQ(provider->NetUserAdd(nullptr, 3, record, nullptr), NERR_Success);
}

}  // namespace
}  // namespace netapi::testing
