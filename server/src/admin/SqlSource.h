#pragma once
// What the dashboard asks of a database: read-only queries with bound parameters, answered as
// rows of plain values, and the few pieces of SQL that differ between engines (the dialect).
// Queries are written with `?` placeholders in order; an engine that numbers its parameters
// rewrites them. Nothing here ever puts request text into SQL.

#include <cstdint>
#include <memory>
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
    // Whether the engine joins a subquery that reads the row it is joined to (LATERAL).
    virtual bool lateralJoins() const { return false; }
    // The statements that create the dashboard's indexes when they are missing.
    virtual std::vector<std::string> indexStatements() const = 0;

    // The body fields the dashboard counts and seeks by, read only where the event's name is
    // the one given (a LootUnlocked's level; an AdClosed's placement, type and 1 when it paid).
    // By default the body's own JSON; an engine that keeps them in columns filled on insert
    // names those columns, which hold the same values.
    enum class EventField { LootLevel, AdPlacement, AdType, AdPaid };
    virtual std::string field(EventField f) const { return bodyField(f, "body"); }
    // The field read from the JSON of the text `column` (a column's name, or a row variable's).
    std::string bodyField(EventField f, std::string_view column) const {
        switch (f) {
        case EventField::LootLevel: return jsonInt(column, "type");
        case EventField::AdPlacement: return jsonText(column, "placement");
        case EventField::AdType: return jsonText(column, "type");
        case EventField::AdPaid: return jsonTrue(column, "success");
        }
        return {};
    }
};

// A server instance as the dashboard shows it: what it serves and when it was last heard of.
struct InstanceBeat {
    std::string name;
    double startedAt = 0;
    double at = 0;
    std::string stamp;   // the served game data's, "" when none
    std::string former;  // the name this instance went by until now, "" when the same
};

class SqlSource {
public:
    virtual ~SqlSource() = default;
    virtual std::vector<SqlRow> query(std::string_view sql, const std::vector<SqlValue>& params = {}) = 0;
    virtual const SqlDialect& dialect() const = 0;

    // Records that this instance is alive. A database that one instance writes to keeps only
    // the last beat, here; a shared one keeps every instance's, for every instance to read.
    virtual void beat(const InstanceBeat& self) { _self = self; }
    // The instances heard of since `since`, by name.
    virtual std::vector<InstanceBeat> instances(double since) {
        if (_self.name.empty() || _self.at < since) return {};
        return {_self};
    }

private:
    InstanceBeat _self;
};

// The source for the server's --db: a SQLite file or a PostgreSQL connection string. Throws
// when the database cannot be opened.
std::unique_ptr<SqlSource> openSqlSource(const std::string& db);
// Creates the dashboard's indexes on that database where they are missing.
void ensureDashboardIndexes(const std::string& db);

// Typed reads of a cell: NULL and values of another kind read as the fallback.
std::int64_t asInt(const SqlValue& v, std::int64_t fallback = 0);
double asDouble(const SqlValue& v, double fallback = 0);
std::string asText(const SqlValue& v);
inline bool isNull(const SqlValue& v) { return std::holds_alternative<std::monostate>(v); }

}  // namespace vantrel::server::admin
