#include "platform/netapi/embedded/call_failure.h"

#include <sqlite3.h>

#include <cerrno>
#include <exception>
#include <new>

#include "platform/netapi/diagnostics.h"
#include "platform/netapi/embedded/database_file.h"
#include "platform/netapi/embedded/schema.h"
#include "platform/netapi/embedded/sqlite_database.h"

namespace netapi::embedded {
namespace {

struct Verdict {
    NET_API_STATUS status;
    const char* advice;
};

constexpr const char* kMoveAway =
    "Move the file away to start a new database, or set ORVENDA_SAM_DB to another file.";
constexpr const char* kCheckAccess = "Check the permissions of the file and of its folder.";

Verdict VerdictOfSqlite(int code) {
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
        case SQLITE_FORMAT:
        case SQLITE_SCHEMA:
        case SQLITE_CONSTRAINT:
        case SQLITE_MISMATCH:
        case SQLITE_ERROR:
            return {NERR_InvalidDatabase, kMoveAway};
        case SQLITE_PERM:
        case SQLITE_AUTH:
        case SQLITE_READONLY:
            return {ERROR_ACCESS_DENIED, kCheckAccess};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {ERROR_BUSY, "Another program kept the database locked; try again later."};
        case SQLITE_NOMEM:
            return {ERROR_NOT_ENOUGH_MEMORY, "Free some memory and try again."};
        case SQLITE_IOERR:
        case SQLITE_FULL:
            return {NERR_ACFFileIOFail, "Check the disk that holds the file (space, errors)."};
        default:
            return {NERR_ACFNotLoaded, kCheckAccess};
    }
}

Verdict VerdictOfErrno(int error) {
    if (error == EACCES || error == EPERM || error == EROFS)
        return {ERROR_ACCESS_DENIED, kCheckAccess};
    if (error == ENOSPC || error == EIO) {
        return {NERR_ACFFileIOFail, "Check the disk that holds the file (space, errors)."};
    }
    return {NERR_ACFNotLoaded, "Set ORVENDA_SAM_DB to a file this user can create."};
}

void Tell(const std::string& path, const char* what, const char* advice) noexcept {
    try {
        std::string message = "account database";
        if (!path.empty()) message += " " + path;
        message += std::string(": ") + what + ".";
        if (*advice != '\0') message += std::string(" ") + advice;
        ReportProblem(message);
    } catch (...) {
    }
}

}  // namespace

NET_API_STATUS StatusOfCurrentException(const std::string& path) noexcept {
    try {
        throw;
    } catch (const SqliteError& error) {
        const Verdict verdict = VerdictOfSqlite(error.code());
        Tell(path, error.what(), verdict.advice);
        return verdict.status;
    } catch (const ForeignDatabaseError& error) {
        Tell(path, error.what(), kMoveAway);
        return NERR_InvalidDatabase;
    } catch (const DatabaseFileError& error) {
        const Verdict verdict = VerdictOfErrno(error.error());
        Tell(path, error.what(), verdict.advice);
        return verdict.status;
    } catch (const std::bad_alloc&) {
        return ERROR_NOT_ENOUGH_MEMORY;
    } catch (const std::exception& error) {
        Tell(path, error.what(), "");
        return NERR_ACFNotLoaded;
    } catch (...) {
        Tell(path, "an unknown failure", "");
        return NERR_ACFNotLoaded;
    }
}

}  // namespace netapi::embedded
