#include "platform/netapi/embedded/sam_connection.h"

#include <cerrno>

#include "platform/netapi/embedded/database_file.h"
#include "platform/netapi/embedded/schema.h"

namespace netapi::embedded {
namespace {

// How long a call waits for another process's write to finish before it gives up.
constexpr const char* kBusyTimeout = "PRAGMA busy_timeout = 10000";

Database OpenSam(const std::string& path) {
    EnsureDatabaseFile(path);
    Database database = Database::Open(path);
    database.Execute(kBusyTimeout);
    // Write-ahead logging lets readers and one writer from several processes work at once;
    // FULL synchronisation keeps every change whose call succeeded, even across a power cut.
    database.Execute("PRAGMA journal_mode = WAL");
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
