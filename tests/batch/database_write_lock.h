#pragma once

#include <sqlite3.h>

#include <string>

namespace orvenda::testing {

// Holds the embedded account database's write lock, as another program would, so that every
// change waits for it; reads go on.
class DatabaseWriteLock {
  public:
    explicit DatabaseWriteLock(const std::string& path);
    ~DatabaseWriteLock() { sqlite3_close_v2(database_); }  // rolls back, which unlocks
    DatabaseWriteLock(const DatabaseWriteLock&) = delete;
    DatabaseWriteLock& operator=(const DatabaseWriteLock&) = delete;

  private:
    sqlite3* database_ = nullptr;
};

}  // namespace orvenda::testing
