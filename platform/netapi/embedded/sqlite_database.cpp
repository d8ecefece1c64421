/*
 * Wraps the SQLite C interface so that failures become SqliteError exceptions. A Statement is
 * prepared, bound, stepped and then read column by column; a Database opens the file and runs
 * plain SQL text; a Transaction rolls back unless Commit succeeded. Column values are copied out,
 * so they outlive the statement's row.
 */
#include "platform/netapi/embedded/sqlite_database.h"

namespace netapi::embedded {

SqliteError::SqliteError(int code, const std::string& message)
    : std::runtime_error(message), code_(code) {}

// The length is passed along, so `sql` needs no terminating null. Only the first statement of the
// text is compiled; scripts go through Database::Execute.
Statement::Statement(sqlite3* connection, std::string_view sql) : connection_(connection) {
    sqlite3_stmt* prepared = nullptr;
    const int result = sqlite3_prepare_v2(connection, sql.data(), static_cast<int>(sql.size()),
                                          &prepared, nullptr);
    statement_.reset(prepared);
    Check(result);
}

// True means a row is ready to read, false that the statement has finished. Both codes differ from
// SQLITE_OK and must be sorted out before Check, which would throw on them.
bool Statement::Step() {
    const int result = sqlite3_step(statement_.get());
    if (result == SQLITE_ROW) return true;
    if (result == SQLITE_DONE) return false;
    Check(result);
    return false;
}

// For rows the schema guarantees; their absence is reported as a corrupt database.
void Statement::StepToRow(std::string_view what) {
    if (!Step()) throw SqliteError(SQLITE_CORRUPT, std::string(what) + " is missing");
}

void Statement::Run() {
    while (Step()) {
    }
}

bool Statement::IsNull(int column) const {
    return sqlite3_column_type(statement_.get(), column) == SQLITE_NULL;
}

// SQL NULL reads as 0, so ask IsNull where the two differ.
int64_t Statement::Int(int column) const { return sqlite3_column_int64(statement_.get(), column); }

uint32_t Statement::Uint32(int column) const { return static_cast<uint32_t>(Int(column)); }

// The text is fetched before its size, because fetching may convert the value and change its
// length. Using the size keeps embedded null characters.
std::string Statement::Text(int column) const {
    const auto* text = sqlite3_column_text(statement_.get(), column);
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column));
    return text == nullptr ? std::string() : std::string(reinterpret_cast<const char*>(text), size);
}

// A blob of no bytes and NULL both give an empty vector.
std::vector<uint8_t> Statement::Blob(int column) const {
    const auto* bytes = static_cast<const uint8_t*>(sqlite3_column_blob(statement_.get(), column));
    const auto size = static_cast<size_t>(sqlite3_column_bytes(statement_.get(), column));
    return bytes == nullptr ? std::vector<uint8_t>() : std::vector<uint8_t>(bytes, bytes + size);
}

void Statement::BindOne(int index, int64_t value) {
    Check(sqlite3_bind_int64(statement_.get(), index, value));
}

// Widening to 64 bits keeps 4294967295 positive in the database; Uint32 restores it unchanged.
void Statement::BindOne(int index, uint32_t value) { BindOne(index, static_cast<int64_t>(value)); }

void Statement::BindOne(int index, int value) { BindOne(index, static_cast<int64_t>(value)); }

// SQLITE_TRANSIENT makes SQLite copy the text at once, so a temporary may be bound.
void Statement::BindOne(int index, std::string_view value) {
    Check(sqlite3_bind_text64(statement_.get(), index, value.data(), value.size(), SQLITE_TRANSIENT,
                              SQLITE_UTF8));
}

void Statement::BindOne(int index, const std::string& value) {
    BindOne(index, std::string_view(value));
}

void Statement::BindOne(int index, const char* value) {
    if (value == nullptr) {
        BindOne(index, std::nullopt);
    } else {
        BindOne(index, std::string_view(value));
    }
}

void Statement::BindOne(int index, std::span<const uint8_t> value) {
    if (value.empty()) {
        BindOne(index, std::nullopt);
    } else {
        Check(sqlite3_bind_blob64(statement_.get(), index, value.data(), value.size(),
                                  SQLITE_TRANSIENT));
    }
}

void Statement::BindOne(int index, std::nullopt_t) {
    Check(sqlite3_bind_null(statement_.get(), index));
}

void Statement::BindOne(int index, const std::optional<uint32_t>& value) {
    if (value) {
        BindOne(index, *value);
    } else {
        BindOne(index, std::nullopt);
    }
}

// Must follow the failing call directly: the message is that of the connection's latest error.
void Statement::Check(int result) const {
    if (result != SQLITE_OK) throw SqliteError(result, sqlite3_errmsg(connection_));
}

// Without SQLITE_OPEN_CREATE a missing file is an error, so it must be created beforehand.
Database Database::Open(const std::string& path) {
    sqlite3* opened = nullptr;
    const int result = sqlite3_open_v2(path.c_str(), &opened, SQLITE_OPEN_READWRITE, nullptr);
    Database database(opened);  // owns the handle even when opening failed
    if (result != SQLITE_OK) {
        throw SqliteError(result,
                          opened == nullptr ? sqlite3_errstr(result) : sqlite3_errmsg(opened));
    }
    // Later errors carry detail above the low byte: 517 is a kind of SQLITE_BUSY, as 517 & 0xFF is
    // 5.
    sqlite3_extended_result_codes(opened, 1);
    return database;
}

// Runs each statement of the text in turn and stops at the first failure; outside a transaction,
// the earlier ones stay in effect.
void Database::Execute(const char* sql) {
    const int result = sqlite3_exec(connection_.get(), sql, nullptr, nullptr, nullptr);
    if (result != SQLITE_OK) {
        throw SqliteError(sqlite3_extended_errcode(connection_.get()),
                          sqlite3_errmsg(connection_.get()));
    }
}

// Write takes the write lock now; the plain BEGIN takes no lock until the first statement needs
// one.
Transaction::Transaction(Database& database, Kind kind) : database_(database) {
    database_.Execute(kind == Kind::Write ? "BEGIN IMMEDIATE" : "BEGIN");
}

// A destructor that lets an exception out ends the process, hence the catch.
Transaction::~Transaction() {
    if (!open_) return;
    try {
        database_.Execute("ROLLBACK");
    } catch (...) {
        // SQLite has already rolled back when the failure was one that ends a transaction.
    }
}

// If COMMIT throws, `open_` is still true and the destructor rolls back.
void Transaction::Commit() {
    database_.Execute("COMMIT");
    open_ = false;
}

}  // namespace netapi::embedded
