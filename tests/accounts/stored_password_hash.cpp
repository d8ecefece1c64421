/*
 * Reads a user's password hash straight from the SQLite file and checks a password against it by
 * hashing again. The database is opened read-only for each call, so a check cannot change what it
 * examines. Errors are thrown, which keeps a missing user apart from a user without a password.
 */
#include "tests/accounts/stored_password_hash.h"

#include <crypt.h>
#include <sqlite3.h>

#include <memory>
#include <stdexcept>

namespace orvenda::testing {
namespace {

struct DatabaseCloser {
    void operator()(sqlite3* database) const { sqlite3_close_v2(database); }
};
struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

}  // namespace

std::string StoredPasswordHash(const std::string& databasePath, const std::string& name) {
    sqlite3* opened = nullptr;
    const int openStatus =
        sqlite3_open_v2(databasePath.c_str(), &opened, SQLITE_OPEN_READONLY, nullptr);
    // Owned before the status is checked, since SQLite usually hands out a handle even when
    // opening fails, and it must be closed.
    const std::unique_ptr<sqlite3, DatabaseCloser> database(opened);
    if (openStatus != SQLITE_OK) throw std::runtime_error("cannot open the account database");

    sqlite3_stmt* prepared = nullptr;
    sqlite3_prepare_v2(database.get(),
                       "SELECT u.password_hash FROM users u JOIN accounts a ON a.rid = u.rid "
                       "WHERE a.name = ?1",
                       -1, &prepared, nullptr);
    // Declared after `database`, so it is destroyed first and the statement is finalised before
    // its connection closes.
    const std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement(prepared);
    if (!statement) throw std::runtime_error(sqlite3_errmsg(database.get()));
    sqlite3_bind_text(statement.get(), 1, name.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(statement.get()) != SQLITE_ROW) throw std::runtime_error("no user " + name);
    // Null when the column is NULL. The text lives only as long as the statement, so the return
    // copies it.
    const auto* hash = sqlite3_column_text(statement.get(), 0);
    return hash == nullptr ? "" : reinterpret_cast<const char*>(hash);
}

bool PasswordMatches(const std::string& databasePath, const std::string& name,
                     const std::string& password) {
    const std::string hash = StoredPasswordHash(databasePath, name);
    // No stored hash means no password, which only the empty password matches.
    if (hash.empty()) return password.empty();
    crypt_data data{};
    // The stored hash doubles as the setting: crypt_r takes the method and salt from its start, so
    // the same password yields the same string.
    const char* again = crypt_r(password.c_str(), hash.c_str(), &data);
    return again != nullptr && hash == again;
}

}  // namespace orvenda::testing
