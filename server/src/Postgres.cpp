/*
 * Wraps libpq so that results and connections are freed by their owners and failures surface as
 * StorageError. Statements go through exec, query or copyIn, which check the result status and
 * hand a bad result to fail(), which frees it and throws. PgTransaction borrows a connection,
 * which must outlive it, and sends BEGIN, COMMIT and ROLLBACK through exec. The append functions
 * build the fields that copyIn later sends; tabs between fields and line ends between rows are
 * left to the caller.
 */
#include "Postgres.h"

#include <libpq-fe.h>

#include <cmath>
#include <vector>

#include <fmt/format.h>

namespace vantrel::server {

namespace {

std::string trimmedMessage(const char* text) {
    std::string s = text ? text : "";
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ')) s.pop_back();
    return s;
}

}  // namespace

// PQclear accepts null, so a moved-from result is destroyed without effect.
PgResult::~PgResult() { PQclear(_result); }

int PgResult::rows() const { return PQntuples(_result); }
bool PgResult::isNull(int row, int column) const { return PQgetisnull(_result, row, column) != 0; }
// A NULL comes back as an empty string; isNull() tells the two apart.
std::string PgResult::text(int row, int column) const {
    return std::string(PQgetvalue(_result, row, column), static_cast<std::size_t>(PQgetlength(_result, row, column)));
}
std::int64_t PgResult::integer(int row, int column) const {
    if (isNull(row, column)) return 0;
    return std::stoll(PQgetvalue(_result, row, column));
}

PgConnection::PgConnection(const std::string& conninfo) {
    // The caller's string comes last, so that what it sets wins over these defaults. A database
    // host that vanishes without closing the connection is noticed by the keepalives and the
    // time-out on unacknowledged data (about ten seconds), instead of a writer waiting for ever.
    const char* keys[] = {"application_name", "connect_timeout", "client_encoding", "keepalives_idle",
                          "keepalives_interval", "keepalives_count", "tcp_user_timeout", "dbname", nullptr};
    // Five seconds idle plus three probes two seconds apart gives about 11 s; tcp_user_timeout is
    // in milliseconds, so 10000 is 10 s.
    const char* values[] = {"vantrel-server", "2", "UTF8", "5", "2", "3", "10000", conninfo.c_str(), nullptr};
    // The final 1 lets libpq expand the dbname value as a whole connection string.
    _conn = PQconnectdbParams(keys, values, 1);
    if (!_conn) throw StorageError("cannot connect to PostgreSQL: out of memory");
    if (PQstatus(_conn) != CONNECTION_OK) {
        // Copied before PQfinish frees it. The destructor does not run when a constructor throws,
        // so the handle has to be released here.
        std::string message = trimmedMessage(PQerrorMessage(_conn));
        PQfinish(_conn);
        _conn = nullptr;
        throw StorageError("cannot connect to PostgreSQL: " + message);
    }
    // Notices (a table that already exists, ...) are not the server's log.
    PQsetNoticeProcessor(_conn, [](void*, const char*) {}, nullptr);
}

PgConnection::~PgConnection() { PQfinish(_conn); }

bool PgConnection::ok() const { return _conn && PQstatus(_conn) == CONNECTION_OK; }

// Takes over `result` and frees it after copying its message. A null result, as when libpq could
// not produce one, falls back to the connection's own message.
void PgConnection::fail(const std::string& what, pg_result* result) const {
    std::string message = trimmedMessage(result ? PQresultErrorMessage(result) : nullptr);
    if (message.empty()) message = trimmedMessage(PQerrorMessage(_conn));
    PQclear(result);
    throw StorageError(fmt::format("{}: {}", what, message));
}

void PgConnection::exec(const char* sql) {
    PGresult* r = PQexec(_conn, sql);
    auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail("PostgreSQL", r);
    PQclear(r);
}

PgResult PgConnection::query(const char* sql, std::initializer_list<Param> params) {
    std::vector<std::string> texts;
    // Without the reserve, growing the vector would move the strings, and pointers already taken
    // to short ones, which hold their characters inside the object, would dangle.
    texts.reserve(params.size());
    std::vector<const char*> values;
    for (const Param& p : params) {
        if (!p) {
            values.push_back(nullptr);
            continue;
        }
        // A string_view need not end in a NUL, which libpq's text parameters require, hence the
        // copy.
        texts.emplace_back(*p);
        values.push_back(texts.back().c_str());
    }
    PGresult* r = PQexecParams(_conn, sql, static_cast<int>(values.size()), nullptr, values.data(), nullptr, nullptr, 0);
    auto status = PQresultStatus(r);
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) fail("PostgreSQL", r);
    return PgResult(r);
}

void PgConnection::copyIn(const char* copySql, std::string_view data) {
    PGresult* r = PQexec(_conn, copySql);
    if (PQresultStatus(r) != PGRES_COPY_IN) fail("COPY", r);
    PQclear(r);
    constexpr std::size_t kPiece = 1 << 24;  // libpq takes an int's worth at a time
    // Pieces are 16 MiB, so 40 MiB goes out as 16, 16 and 8. A cut may fall inside a row, because
    // the server joins the stream again.
    for (std::size_t at = 0; at < data.size(); at += kPiece) {
        auto piece = data.substr(at, kPiece);
        if (PQputCopyData(_conn, piece.data(), static_cast<int>(piece.size())) != 1) fail("COPY");
    }
    if (PQputCopyEnd(_conn, nullptr) != 1) fail("COPY");
    bool failed = false;
    std::string message;
    // A malformed row is reported only here, after the data was sent. Results must be read until
    // null before the connection accepts another command, so the loop goes on after an error and
    // keeps the first message.
    while (PGresult* end = PQgetResult(_conn)) {
        if (PQresultStatus(end) != PGRES_COMMAND_OK && !failed) {
            failed = true;
            message = trimmedMessage(PQresultErrorMessage(end));
        }
        PQclear(end);
    }
    if (failed) throw StorageError("COPY: " + message);
}

std::string PgConnection::describe() const {
    if (!_conn) return "PostgreSQL";
    const char* host = PQhost(_conn);
    std::string h = host ? host : "";
    // A host beginning with a slash is the directory of a Unix socket.
    if (h.starts_with("/")) h = "socket " + h;
    return fmt::format("PostgreSQL {}:{}/{}", h, PQport(_conn) ? PQport(_conn) : "", PQdb(_conn) ? PQdb(_conn) : "");
}

PgTransaction::PgTransaction(PgConnection& db) : _db(db) { _db.exec("BEGIN"); }

// An exception must not leave a destructor, so a failed ROLLBACK is swallowed.
PgTransaction::~PgTransaction() {
    if (_done || !_db.ok()) return;
    try {
        _db.exec("ROLLBACK");
    } catch (const StorageError&) {
        // The connection broke meanwhile: the server drops the transaction itself.
    }
}

// If the connection is still up after a failure, the error is passed on unchanged and _done stays
// false, so the destructor sends ROLLBACK.
void PgTransaction::commit() {
    try {
        _db.exec("COMMIT");
    } catch (const StorageError& e) {
        // Without an answer the commit may have happened.
        if (!_db.ok()) throw StorageError(e.what(), true);
        throw;
    }
    _done = true;
}

// Escaping the backslash also keeps a text that reads \N apart from NULL: it is written as \\N.
void appendCopyText(std::string& out, std::string_view text) {
    for (char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '\t': out += "\\t"; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\0': out += "\xEF\xBF\xBD"; break;
        default: out += c;
        }
    }
}

void appendCopyText(std::string& out, const std::optional<std::string>& text) {
    if (!text) out += "\\N";
    else appendCopyText(out, std::string_view(*text));
}

// fmt writes the shortest digits that read back as the same double, so 0.1 stays 0.1.
void appendCopyNumber(std::string& out, double value) {
    if (std::isnan(value)) out += "NaN";
    else if (std::isinf(value)) out += value > 0 ? "Infinity" : "-Infinity";
    else fmt::format_to(std::back_inserter(out), "{}", value);
}

void appendCopyNumber(std::string& out, const std::optional<double>& value) {
    if (!value) out += "\\N";
    else appendCopyNumber(out, *value);
}

void appendCopyNumber(std::string& out, std::int64_t value) { fmt::format_to(std::back_inserter(out), "{}", value); }

void appendCopyNumber(std::string& out, const std::optional<std::int64_t>& value) {
    if (!value) out += "\\N";
    else appendCopyNumber(out, *value);
}

}  // namespace vantrel::server
