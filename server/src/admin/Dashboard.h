#pragma once
// The figures of the live-ops dashboard, one JSON document per section, each computed by SQL
// in the database (aggregates come back, never every row). Days are UTC days.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <nlohmann/json.hpp>

#include "admin/SqlSource.h"

namespace vantrel::server::admin {

using Json = nlohmann::ordered_json;

// [from, to) in Unix seconds.
struct TimeRange {
    double from = 0;
    double to = 0;
};

// What the dashboard knows of the served game data: its stamp and its tables (null: none).
struct ServedData {
    std::string stamp;
    std::shared_ptr<const Json> document;
};

class Dashboard {
public:
    using Clock = std::function<double()>;  // Unix seconds
    Dashboard(SqlSource& db, std::function<ServedData()> servedData, Clock clock);

    Json overview();
    Json funnel(const TimeRange& range);
    Json buckets(const TimeRange& range);
    Json errors(const TimeRange& range);
    Json ads(const TimeRange& range);
    Json player(const std::string& userId);
    // Records instance `name` (started at `startedAt`, until now called `former` unless that
    // is empty) as alive now, serving what it serves.
    void beat(const std::string& name, const std::string& former, double startedAt);

    // "YYYY-MM-DD" to the Unix time of that UTC midnight; nothing for any other text.
    static std::optional<double> parseDay(std::string_view text);
    static std::string dayText(double unixTime);

private:
    SqlSource& _db;
    std::function<ServedData()> _servedData;
    Clock _clock;
};

}  // namespace vantrel::server::admin
