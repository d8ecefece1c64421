/*
 * Turns the exception being handled into a status for the caller and a readable report for the
 * user. StatusOfCurrentException rethrows the exception to learn its type, and VerdictOfSqlite or
 * VerdictOfErrno picks a status together with the advice that fits it. Tell joins the path, the
 * cause and the advice into one message, and only then is the status returned. Reporting is best
 * effort: a failure in it never changes the status.
 */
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

// The advice points to a string literal, so a Verdict can be returned by value and owns nothing.
struct Verdict {
    NET_API_STATUS status;
    const char* advice;
};

constexpr const char* kMoveAway =
    "Move the file away to start a new database, or set ORVENDA_SAM_DB to another file.";
constexpr const char* kCheckAccess = "Check the permissions of the file and of its folder.";
constexpr const char* kMakeWritable =
    "Make the file and its folder writable for this user (or mount its file system "
    "read-write), or set ORVENDA_SAM_DB to a writable file.";
constexpr const char* kFreeSpace =
    "Free some space on the disk that holds the file, then load the rejected lines again.";
constexpr const char* kCheckDisk =
    "Check the disk that holds the file (its system log, or fsck), or set ORVENDA_SAM_DB to a "
    "copy on another disk.";
constexpr const char* kWaitForOthers =
    "Another program is writing to the database; let it finish, then try again.";
constexpr const char* kReport =
    "This is a fault of the account database code: report it with the file, if you can.";

// Busy and locked are retryable: the status is the platform's "short of resources", on which
// callers pause and try the same call again.
Verdict VerdictOfSqlite(int code) {
    // The low byte of an extended SQLite code is its primary code: SQLITE_IOERR_READ, 266 or
    // 0x10A, becomes 0x0A, which is SQLITE_IOERR. Without the mask, extended codes would fall to
    // the default case.
    switch (code & 0xFF) {
        case SQLITE_NOTADB:
        case SQLITE_CORRUPT:
            return {NERR_InvalidDatabase, kMoveAway};
        case SQLITE_PERM:
        case SQLITE_AUTH:
            return {ERROR_ACCESS_DENIED, kCheckAccess};
        case SQLITE_READONLY:
            return {ERROR_FILE_READ_ONLY, kMakeWritable};
        case SQLITE_BUSY:
        case SQLITE_LOCKED:
            return {ERROR_NO_SYSTEM_RESOURCES, kWaitForOthers};
        case SQLITE_NOMEM:
            return {ERROR_NOT_ENOUGH_MEMORY, "Free some memory and try again."};
        case SQLITE_FULL:
            return {ERROR_DISK_FULL, kFreeSpace};
        case SQLITE_IOERR:
            return {NERR_ACFFileIOFail, kCheckDisk};
        case SQLITE_CANTOPEN:
            return {NERR_ACFNotLoaded, kCheckAccess};
        default:
            return {ERROR_INTERNAL_ERROR, kReport};
    }
}

Verdict VerdictOfErrno(int error) {
    switch (error) {
        case EACCES:
        case EPERM:
            return {ERROR_ACCESS_DENIED, kCheckAccess};
        case EROFS:
            return {ERROR_FILE_READ_ONLY, kMakeWritable};
        // An exhausted disk quota is treated like a full disk, since freeing space helps with
        // both.
        case ENOSPC:
        case EDQUOT:
            return {ERROR_DISK_FULL, kFreeSpace};
        case EIO:
            return {NERR_ACFFileIOFail, kCheckDisk};
        default:
            return {NERR_ACFNotLoaded, "Set ORVENDA_SAM_DB to a file this user can create."};
    }
}

// Building the message can itself run out of memory; the exception is swallowed here because it
// would otherwise end the process at the noexcept boundary.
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
        // A bare throw with no exception being handled calls std::terminate, hence the rule to
        // call this only inside a catch block.
        throw;
    } catch (const SqliteError& error) {
        const Verdict verdict = VerdictOfSqlite(error.code());
        Tell(path, error.what(), verdict.advice);
        return verdict.status;
    } catch (const ForeignDatabaseError& error) {
        Tell(path, error.what(), kMoveAway);
        return NERR_InvalidDatabase;
    } catch (const DatabaseFileError& error) {
        // DatabaseFileError is a std::runtime_error, so this handler must stand before the one for
        // std::exception, which would otherwise take it and lose the errno.
        const Verdict verdict = VerdictOfErrno(error.error());
        Tell(path, error.what(), verdict.advice);
        return verdict.status;
    } catch (const std::bad_alloc&) {
        // Nothing is reported here, because composing a message would need more memory.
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
