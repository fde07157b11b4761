#pragma once
// What the dashboard asks of a database: read-only queries with bound parameters, answered as
// rows of plain values, and the few pieces of SQL that differ between engines (the dialect).
// Queries are written with `?` placeholders in order; an engine that numbers its parameters
// rewrites them. Nothing here ever puts request text into SQL.

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

namespace vantrel::server::admin {

using SqlValue = std::variant<std::monostate, std::int64_t, double, std::string>;
using SqlRow = std::vector<SqlValue>;

class SqlDialect {
public:
    virtual ~SqlDialect() = default;
    // A JSON field of a text column read as a whole number (0 when it is not one), and as a
    // text. Both must give the same text for an index and for the queries that use it.
    virtual std::string jsonInt(std::string_view column, std::string_view key) const = 0;
    virtual std::string jsonText(std::string_view column, std::string_view key) const = 0;
    // 1 when a JSON field is the value true, else 0.
    virtual std::string jsonTrue(std::string_view column, std::string_view key) const = 0;
    // Whole `width`-second steps of a non-negative number of seconds, rounded down.
    virtual std::string floorDiv(std::string_view seconds, int width) const = 0;
    // Text after a table's name that makes the engine read it through `index` (empty where
    // the engine's planner finds it unaided).
    virtual std::string readThrough(std::string_view index) const = 0;
    // The statements that create the dashboard's indexes when they are missing.
    virtual std::vector<std::string> indexStatements() const = 0;
};

class SqlSource {
public:
    virtual ~SqlSource() = default;
    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual const SqlDialect& dialect() const = 0;
};

// Typed reads of a cell: NULL and values of another kind read as the fallback.
std::int64_t asInt(const SqlValue& v, std::int64_t fallback = 0);
double asDouble(const SqlValue& v, double fallback = 0);
std::string asText(const SqlValue& v);
inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace vantrel::server::admin
