#pragma once
// A thin RAII layer over the SQLite C interface: one connection, prepared statements with
// typed binds (an empty optional binds NULL), and errors as exceptions carrying SQLite's text.

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "StorageError.h"

struct sqlite3;
struct sqlite3_stmt;

namespace vantrel::server {

class SqliteError : public StorageError {
public:
    explicit SqliteError(const std::string& what) : StorageError(what) {}
};

class Database {
public:
    enum class Mode { ReadWriteCreate, ReadOnly };
    Database(const std::string& path, Mode mode);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    // Runs SQL written in the code (never text from a request).
    void exec(const char* sql);
    sqlite3* handle() const { return _db; }

private:
    sqlite3* _db = nullptr;
};

class Statement {
public:
    Statement(Database& db, const char* sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    Statement& bind(int index, std::string_view value);
    Statement& bind(int index, std::int64_t value);
    Statement& bind(int index, double value);
    Statement& bind(int index, const std::optional<std::string>& value);
    Statement& bind(int index, const std::optional<std::int64_t>& value);
    Statement& bind(int index, const std::optional<double>& value);

    // One step: true while a row is available, false when done.
    bool step();
    void reset();  // ready for the next binds and run
    void run() { step(); reset(); }

    std::int64_t columnInt(int index) const;
    std::optional<std::int64_t> columnOptionalInt(int index) const;
    std::string columnText(int index) const;
    bool columnIsNull(int index) const;

private:
    void check(int rc, const char* what) const;
    sqlite3* _db;
    sqlite3_stmt* _stmt = nullptr;
};

// BEGIN on construction, ROLLBACK on destruction unless commit() ran.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    void commit();

private:
    Database& _db;
    bool _done = false;
};

}  // namespace vantrel::server
