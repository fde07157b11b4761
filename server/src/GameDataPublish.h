#pragma once
// Game data kept in the database: `vantrel-server publish` checks a document with the game's own
// table-and-column check and stores it as a new version; every instance serving from the
// database picks up the newest version within a poll (PublishedGameData).

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace vantrel::server {

class GameDataSource;

struct PublishResult {
    std::vector<std::string> problems;  // errors and warnings, one a line
    bool published = false;             // false when the document had errors
    std::int64_t version = 0;
    std::string stamp;
};

// Checks `text` and, when it has no errors, stores it as a new version. Throws StorageError
// when the database cannot be used.
PublishResult publishGameData(const std::string& conninfo, const std::string& text);

// The check alone: the problems of `text` as a served game-data document, and whether any is an
// error (then it must not be served).
std::vector<std::string> checkGameData(const std::string& text, bool& hasErrors);

// Keeps `source` serving the newest published version: loads it at start, then polls for a newer
// one on a thread and connection of its own. While the database is away the last version held
// stays in service and the poll reconnects with a growing wait.
class PublishedGameData {
public:
    static constexpr auto kPollInterval = std::chrono::milliseconds(500);

    PublishedGameData(std::string conninfo, GameDataSource& source);
    ~PublishedGameData();
    PublishedGameData(const PublishedGameData&) = delete;
    PublishedGameData& operator=(const PublishedGameData&) = delete;

    void stop();

private:
    void run();
    bool poll(class PgConnection& db);

    std::string _conninfo;
    GameDataSource& _source;
    std::int64_t _version = 0;  // the version being served, 0 before the first
    std::mutex _mutex;
    std::condition_variable _wake;
    bool _stopping = false;
    std::thread _thread;
};

}  // namespace vantrel::server
