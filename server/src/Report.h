#pragma once
// `vantrel-server report`: what a database holds, counted.

#include <cstdint>
#include <iosfwd>
#include <string>
#include <utility>
#include <vector>

namespace vantrel::server {

struct BucketCount {
    std::int64_t bucketTest = 0;
    std::int64_t bucket = 0;
    std::int64_t joins = 0;
};

struct ReportData {
    std::vector<std::pair<std::string, std::int64_t>> eventsByName;       // most frequent first
    std::int64_t distinctUsers = 0;                                        // over events, errors and joins
    std::vector<std::pair<std::string, std::int64_t>> errorsByCondition;  // most frequent first
    std::vector<BucketCount> joinsByBucket;
    std::int64_t sessionChecks = 0;
    std::int64_t sessionMatches = 0;
};

// Reads a database (a SQLite file or a PostgreSQL connection string) without changing it;
// throws StorageError (SqliteError for a file) when it is missing or not ours.
ReportData readReport(const std::string& dbPath);
ReportData readPostgresReport(const std::string& conninfo);
void printReport(const ReportData& report, std::ostream& out);

}  // namespace vantrel::server
