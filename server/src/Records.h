#pragma once
// What the server keeps of each request: one record per stored request, holding the fields
// it was filed under and the whole frame as received. A field the client left out, or sent
// with the wrong JSON type, is kept as no value (NULL in the database).

#include <cstdint>
#include <optional>
#include <string>
#include <variant>

namespace vantrel::server {

struct EventRecord {
    double receivedAt = 0;
    std::string name;
    std::optional<std::string> userId;
    std::optional<double> appTime;
    std::optional<double> localTime;
    std::optional<std::int64_t> seq;
    std::optional<std::string> game;
    std::optional<std::int64_t> session;
    std::string body;
};

struct ErrorRecord {
    double receivedAt = 0;
    std::string condition;
    std::optional<std::string> stackTrace;
    std::optional<std::string> type;
    std::optional<std::string> userId;
    std::optional<std::string> game;
    std::optional<std::int64_t> session;
    std::optional<std::int64_t> version;
    std::optional<std::int64_t> subVersion;
    std::optional<std::int64_t> build;
    std::optional<double> appTime;
    std::optional<double> localTime;
    std::string body;
};

struct JoinRecord {
    double receivedAt = 0;
    std::string userId;
    std::int64_t bucket = 0;
    std::int64_t bucketTest = 0;
    std::optional<std::string> game;
    std::optional<std::int64_t> session;
    std::optional<double> ago;
    std::optional<double> appTime;
    std::optional<double> localTime;
    std::string body;
};

// One game-data check: which data the client had and whether it was current.
struct SessionRecord {
    double receivedAt = 0;
    std::optional<std::string> game;
    std::optional<std::int64_t> v;
    std::optional<std::int64_t> s;
    std::optional<std::int64_t> b;
    std::optional<std::string> dataTime;
    bool matched = false;
    std::string body;
};

using Record = std::variant<EventRecord, ErrorRecord, JoinRecord, SessionRecord>;

// Events and error reports may wait behind each other; game-data checks and joins are few and
// someone waits on them, so they get room of their own in the store's queue.
inline bool isInteractive(const Record& r) {
    return std::holds_alternative<JoinRecord>(r) || std::holds_alternative<SessionRecord>(r);
}

}  // namespace vantrel::server
