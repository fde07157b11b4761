#include "StorageEngine.h"

#include <array>
#include <string_view>

#include "PostgresStorage.h"
#include "SqliteStorage.h"

namespace vantrel::server {

bool isPostgresUrl(const std::string& db) {
    std::string_view v(db);
    if (v.starts_with("postgresql://") || v.starts_with("postgres://")) return true;
    // A keyword string ("host=... dbname=..."): only libpq's usual first keywords, so that a
    // file name with "=" in it stays a SQLite file.
    static constexpr std::array<std::string_view, 7> kKeywords{"host=", "hostaddr=", "dbname=", "port=",
                                                                "user=", "service=", "passfile="};
    v.remove_prefix(std::min(v.find_first_not_of(' '), v.size()));
    for (auto k : kKeywords)
        if (v.starts_with(k)) return true;
    return false;
}

std::unique_ptr<StorageEngine> openStorageEngine(const std::string& db) {
    if (isPostgresUrl(db)) return openPostgresStorage(db);
    return std::make_unique<SqliteStorage>(db);
}

}  // namespace vantrel::server
