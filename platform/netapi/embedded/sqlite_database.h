#pragma once

// Owning wrappers around SQLite's C interface: a connection, a prepared statement and a
// transaction. Every failure throws SqliteError with SQLite's result code, so that one place
// (call_failure.h) can turn it into a status. Values reach SQL only as bound parameters.

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace netapi::embedded {

class SqliteError : public std::runtime_error {
  public:
    SqliteError(int code, const std::string& message);
    int code() const { return code_; }  // SQLite's extended result code

  private:
    int code_;
};

struct ConnectionCloser {
    void operator()(sqlite3* connection) const { sqlite3_close_v2(connection); }
};

struct StatementFinalizer {
    void operator()(sqlite3_stmt* statement) const { sqlite3_finalize(statement); }
};

class Statement {
  public:
    Statement(sqlite3* connection, std::string_view sql);

    // Binds the values to parameters 1, 2, ... in order. std::nullopt, an empty optional, a
    // null const char* and an empty span bind NULL.
    template <typename... Values>
    Statement& Bind(const Values&... values) {
        int index = 0;
        (BindOne(++index, values), ...);
        return *this;
    }

    bool Step();  // true when a row is ready, false when the statement is done
    // Steps to a row that must be there; its absence means the database was damaged, and
    // throws SqliteError(SQLITE_CORRUPT) naming `what`.
    void StepToRow(std::string_view what);
    void Run();  // steps a statement that yields no row to its end

    bool IsNull(int column) const;
    int64_t Int(int column) const;
    uint32_t Uint32(int column) const;  // for the 32-bit numbers of the interface
    std::string Text(int column) const;
    std::vector<uint8_t> Blob(int column) const;

  private:
    void BindOne(int index, int64_t value);
    void BindOne(int index, uint32_t value);
    void BindOne(int index, int value);
    void BindOne(int index, std::string_view value);
    void BindOne(int index, const std::string& value);
    void BindOne(int index, const char* value);  // null binds NULL
    void BindOne(int index, std::span<const uint8_t> value);
    void BindOne(int index, std::nullopt_t);
    void BindOne(int index, const std::optional<uint32_t>& value);
    void Check(int result) const;

    sqlite3* connection_;
    std::unique_ptr<sqlite3_stmt, StatementFinalizer> statement_;
};

class Database {
  public:
    // Opens an existing file for reading and writing; throws SqliteError when it cannot.
    static Database Open(const std::string& path);

    Statement Prepare(std::string_view sql) { return Statement(connection_.get(), sql); }
    void Execute(const char* sql);  // statements without parameters: schema and pragmas
    int64_t LastInsertRowid() const { return sqlite3_last_insert_rowid(connection_.get()); }
    int Changes() const { return sqlite3_changes(connection_.get()); }

  private:
    explicit Database(sqlite3* connection) : connection_(connection) {}
    std::unique_ptr<sqlite3, ConnectionCloser> connection_;
};

// One transaction, rolled back unless committed. A write transaction takes the write lock at
// once (BEGIN IMMEDIATE), so that it waits for other writers instead of failing half-way.
class Transaction {
  public:
    enum class Kind { Read, Write };

    Transaction(Database& database, Kind kind);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void Commit();

  private:
    Database& database_;
    bool open_ = true;
};

}  // namespace netapi::embedded
