#pragma once
// A thin RAII layer over libpq: one connection, statements with bound text parameters (an empty
// optional binds NULL), COPY from memory, and failures as StorageError carrying the server's
// text. Credentials come only from the connection string, libpq's environment or its password
// file; the log names a connection by host, port and database, never by its string.

#include <cstdint>
#include <initializer_list>
#include <optional>
#include <string>
#include <string_view>

#include "StorageError.h"

struct pg_conn;
struct pg_result;

namespace vantrel::server {

class PgResult {
public:
    explicit PgResult(pg_result* result) : _result(result) {}
    PgResult(PgResult&& other) noexcept : _result(other._result) { other._result = nullptr; }
    PgResult& operator=(PgResult&&) = delete;
    ~PgResult();

    int rows() const;
    bool isNull(int row, int column) const;
    std::string text(int row, int column) const;
    std::int64_t integer(int row, int column) const;  // 0 for NULL

private:
    pg_result* _result;
};

class PgConnection {
public:
    using Param = std::optional<std::string_view>;

    // Connects; throws StorageError when the database cannot be reached.
    explicit PgConnection(const std::string& conninfo);
    ~PgConnection();
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    // Whether the connection is still up (false once the server went away).
    bool ok() const;
    // Runs SQL written in the code, without parameters (several statements are allowed).
    void exec(const char* sql);
    // Runs one statement with its parameters ($1, $2, ...), all sent apart from the SQL.
    PgResult query(const char* sql, std::initializer_list<Param> params = {});
    // COPY ... FROM STDIN with `data` in COPY's text format.
    void copyIn(const char* copySql, std::string_view data);
    // "host:port/database" of the connection.
    std::string describe() const;
    pg_conn* handle() const { return _conn; }

private:
    [[noreturn]] void fail(const std::string& what, pg_result* result = nullptr) const;
    pg_conn* _conn = nullptr;
};

// BEGIN on construction, ROLLBACK on destruction unless commit() ran. A commit that fails on a
// lost connection throws a StorageError whose outcome is unknown.
class PgTransaction {
public:
    explicit PgTransaction(PgConnection& db);
    ~PgTransaction();
    void commit();

private:
    PgConnection& _db;
    bool _done = false;
};

// Appends one field of a COPY text row: NULL as \N, text with its backslashes, tabs and line
// ends escaped. PostgreSQL's text holds no NUL character: one becomes U+FFFD.
void appendCopyText(std::string& out, std::string_view text);
void appendCopyText(std::string& out, const std::optional<std::string>& text);
inline void appendCopyText(std::string& out, const std::string& text) { appendCopyText(out, std::string_view(text)); }
void appendCopyNumber(std::string& out, double value);
void appendCopyNumber(std::string& out, const std::optional<double>& value);
void appendCopyNumber(std::string& out, std::int64_t value);
void appendCopyNumber(std::string& out, const std::optional<std::int64_t>& value);

}  // namespace vantrel::server
