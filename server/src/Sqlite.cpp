/*
 * Wraps one SQLite connection, its prepared statements and its transactions in objects that
 * release them on destruction, and turns failing result codes into SqliteError. A statement is
 * compiled once and then goes round bind, step and reset. It borrows the raw handle of its
 * Database, so it has to be destroyed first: sqlite3_close refuses a connection that still has
 * statements.
 */
#include "Sqlite.h"

#include <sqlite3.h>

#include <fmt/format.h>

namespace vantrel::server {

Database::Database(const std::string& path, Mode mode) {
    int flags = mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : (SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE);
    // Without SQLite's connection mutex, two threads must not use this connection or its
    // statements at once.
    flags |= SQLITE_OPEN_NOMUTEX;
    int rc = sqlite3_open_v2(path.c_str(), &_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // The text belongs to the handle, so it is copied before the close. The close is needed
        // here because no destructor runs after a constructor throws.
        std::string message = _db ? sqlite3_errmsg(_db) : sqlite3_errstr(rc);
        sqlite3_close(_db);
        _db = nullptr;
        throw SqliteError(fmt::format("cannot open database {}: {}", path, message));
    }
    sqlite3_busy_timeout(_db, 5000);
    sqlite3_extended_result_codes(_db, 1);
}

Database::~Database() { sqlite3_close(_db); }

void Database::exec(const char* sql) {
    char* error = nullptr;
    if (sqlite3_exec(_db, sql, nullptr, nullptr, &error) != SQLITE_OK) {
        std::string message = error ? error : sqlite3_errmsg(_db);
        sqlite3_free(error);
        throw SqliteError(message);
    }
}

Statement::Statement(Database& db, const char* sql) : _db(db.handle()) {
    check(sqlite3_prepare_v3(_db, sql, -1, SQLITE_PREPARE_PERSISTENT, &_stmt, nullptr), "prepare");
}

Statement::~Statement() { sqlite3_finalize(_stmt); }

void Statement::check(int rc, const char* what) const {
    if (rc != SQLITE_OK) throw SqliteError(fmt::format("{}: {}", what, sqlite3_errmsg(_db)));
}

Statement& Statement::bind(int index, std::string_view value) {
    // SQLITE_TRANSIENT makes SQLite copy the text, so the caller's view need not outlive this
    // call.
    check(sqlite3_bind_text64(_stmt, index, value.data(), value.size(), SQLITE_TRANSIENT, SQLITE_UTF8), "bind");
    return *this;
}
Statement& Statement::bind(int index, std::int64_t value) {
    check(sqlite3_bind_int64(_stmt, index, value), "bind");
    return *this;
}
Statement& Statement::bind(int index, double value) {
    check(sqlite3_bind_double(_stmt, index, value), "bind");
    return *this;
}
Statement& Statement::bind(int index, const std::optional<std::string>& value) {
    if (!value) check(sqlite3_bind_null(_stmt, index), "bind");
    else bind(index, std::string_view(*value));
    return *this;
}
Statement& Statement::bind(int index, const std::optional<std::int64_t>& value) {
    if (!value) check(sqlite3_bind_null(_stmt, index), "bind");
    else bind(index, *value);
    return *this;
}
Statement& Statement::bind(int index, const std::optional<double>& value) {
    if (!value) check(sqlite3_bind_null(_stmt, index), "bind");
    else bind(index, *value);
    return *this;
}

bool Statement::step() {
    int rc = sqlite3_step(_stmt);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    // Copied before the reset, which lets a retry bind again; SQLite refuses binds on a statement
    // still mid-run.
    std::string message = sqlite3_errmsg(_db);
    sqlite3_reset(_stmt);
    throw SqliteError(fmt::format("step: {}", message));
}

void Statement::reset() {
    sqlite3_reset(_stmt);
    // A reset alone keeps the old values, and a later run would reuse them for parameters it does
    // not bind.
    sqlite3_clear_bindings(_stmt);
}

std::int64_t Statement::columnInt(int index) const { return sqlite3_column_int64(_stmt, index); }

std::optional<std::int64_t> Statement::columnOptionalInt(int index) const {
    if (columnIsNull(index)) return std::nullopt;
    return columnInt(index);
}

std::string Statement::columnText(int index) const {
    // Text first, then bytes: the fetch may convert the value, and the length must be that of the
    // UTF-8 form.
    auto p = reinterpret_cast<const char*>(sqlite3_column_text(_stmt, index));
    return p ? std::string(p, static_cast<std::size_t>(sqlite3_column_bytes(_stmt, index))) : std::string();
}

bool Statement::columnIsNull(int index) const { return sqlite3_column_type(_stmt, index) == SQLITE_NULL; }

// IMMEDIATE takes the write lock now, so contention shows here and not halfway through the
// inserts.
Transaction::Transaction(Database& db) : _db(db) { _db.exec("BEGIN IMMEDIATE"); }

Transaction::~Transaction() {
    if (!_done) {
        try {
            _db.exec("ROLLBACK");
        } catch (const SqliteError&) {
            // The failed statement may already have ended the transaction.
        }
    }
}

void Transaction::commit() {
    _db.exec("COMMIT");
    _done = true;
}

}  // namespace vantrel::server
