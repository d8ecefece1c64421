#include "tests/batch/database_write_lock.h"

#include <stdexcept>

namespace orvenda::testing {

DatabaseWriteLock::DatabaseWriteLock(const std::string& path) {
    // Waits for a write of the program's own to end, as another program would.
    if (sqlite3_open(path.c_str(), &database_) != SQLITE_OK ||
        sqlite3_busy_timeout(database_, 10000) != SQLITE_OK ||
        sqlite3_exec(database_, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr) != SQLITE_OK) {
        sqlite3_close_v2(database_);
        throw std::runtime_error("cannot lock " + path);
    }
}

}  // namespace orvenda::testing
