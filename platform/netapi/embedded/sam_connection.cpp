#include "platform/netapi/embedded/sam_connection.h"

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "platform/netapi/embedded/database_file.h"
#include "platform/netapi/embedded/schema.h"

namespace netapi::embedded {
namespace {

// How long a call waits for another process's write to finish before it answers that the
// database is busy. Short, because the caller cannot be interrupted while it waits: the caller
// pauses where it can take a Cancel and tries again.
constexpr std::chrono::milliseconds kBusyCallWait{2000};

// How long opening waits for another process that is switching a new file to write-ahead
// logging.
constexpr std::chrono::milliseconds kBusyOpenWait{10000};
constexpr std::chrono::milliseconds kBusyRetryPause{10};

// Write-ahead logging lets readers and one writer from several processes work at once. The
// switch needs the file to itself for a moment, and SQLite does not wait for that with its busy
// timeout, so a process that opens a new database while another does retries for as long.
void EnableWriteAheadLog(Database& database) {
    const auto deadline = std::chrono::steady_clock::now() + kBusyOpenWait;
    for (;;) {
        try {
            database.Execute("PRAGMA journal_mode = WAL");
            return;
        } catch (const SqliteError& error) {
            const bool busy = (error.code() & 0xFF) == SQLITE_BUSY;
            if (!busy || std::chrono::steady_clock::now() >= deadline) throw;
        }
        std::this_thread::sleep_for(kBusyRetryPause);
    }
}

Database OpenSam(const std::string& path) {
    EnsureDatabaseFile(path);
    Database database = Database::Open(path);
    database.Execute(("PRAGMA busy_timeout = " + std::to_string(kBusyCallWait.count())).c_str());
    EnableWriteAheadLog(database);
    // FULL synchronisation keeps every change whose call succeeded, even across a power cut.
    database.Execute("PRAGMA synchronous = FULL");
    database.Execute("PRAGMA foreign_keys = ON");
    PrepareSchema(database);
    return database;
}

}  // namespace

Database& SamConnection::Current() {
    const std::optional<std::string> path = DatabasePath();
    if (database_ && path == path_) return *database_;
    database_.reset();
    path_ = path.value_or("");
    if (!path) {
        throw DatabaseFileError(ENOENT, "none of ORVENDA_SAM_DB, XDG_DATA_HOME and HOME is set");
    }
    database_.emplace(OpenSam(path_));
    return *database_;
}

}  // namespace netapi::embedded
