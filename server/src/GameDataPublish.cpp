/*
 * Stores checked game-data documents as numbered rows and keeps a GameDataSource on the newest of
 * them. Publishing runs check, parse and insert in that order, and touches the database only once
 * the check has found no error. On the serving side the constructor polls once and then starts the
 * thread that goes on polling. _version is used by poll() alone, first from the constructor and
 * later from that thread, so it needs no lock; _mutex guards _stopping.
 */
#include "GameDataPublish.h"

#include <chrono>
#include <memory>

#include <nlohmann/json.hpp>
#include <spdlog/spdlog.h>

#include "GameDataSource.h"
#include "Outage.h"
#include "Postgres.h"
#include "PostgresSchema.h"
#include "engine/base/JsonDepth.h"
#include "gamedata/DataCheckReport.h"
#include "gamedata/DataTableCheck.h"

namespace vantrel::server {

using Json = nlohmann::ordered_json;

std::vector<std::string> checkGameData(const std::string& text, bool& hasErrors) {
    // Set first so that both early returns below count as errors; only a finished table check can
    // clear it, and warnings alone do.
    hasErrors = true;
    auto doc = json::parseOutside<Json>(text);
    if (!doc) return {"error: the document is not JSON (or nests deeper than " + json::tooDeepMessage() + ")"};
    if (!doc->is_object() || !doc->contains("data") || !(*doc)["data"].is_object())
        return {"error: expected a JSON object whose member \"data\" maps table names to tables"};
    datacheck::Report report;
    datacheck::checkTables((*doc)["data"], report);
    std::vector<std::string> lines;
    for (const auto& p : report.problems()) lines.push_back(datacheck::Report::format(p));
    hasErrors = report.errors() > 0;
    return lines;
}

PublishResult publishGameData(const std::string& conninfo, const std::string& text) {
    PublishResult result;
    bool hasErrors = true;
    result.problems = checkGameData(text, hasErrors);
    if (hasErrors) return result;
    auto doc = GameDataSource::parseDocument(text);  // checked above, so it is one
    result.stamp = doc->stamp;
    PgConnection db(conninfo);
    ensurePostgresSchema(db);
    using namespace std::chrono;
    // Seconds since the epoch with their fraction, so half a second past second 10 is stored as
    // 10.5.
    double now = duration<double>(system_clock::now().time_since_epoch()).count();
    auto inserted = db.query("INSERT INTO game_data (stamp, published_at, document) VALUES ($1, $2, $3) RETURNING version",
                             {doc->stamp, fmt::format("{}", now), *doc->text});
    result.version = inserted.integer(0, 0);
    result.published = true;
    return result;
}

PublishedGameData::PublishedGameData(std::string conninfo, GameDataSource& source)
    : _conninfo(std::move(conninfo)), _source(source) {
    // The first version is loaded before the server listens, so a session is answered at once.
    try {
        PgConnection db(_conninfo);
        if (!poll(db)) spdlog::warn("no game data published in {} yet: game-data checks are answered with an error",
                                    db.describe());
    } catch (const StorageError& e) {
        // A database that is away does not stop construction: the thread started below tries again
        // after its first wait.
        spdlog::error("published game data cannot be read: {}", e.what());
    }
    _thread = std::thread([this] { run(); });
}

PublishedGameData::~PublishedGameData() { stop(); }

void PublishedGameData::stop() {
    {
        std::lock_guard lock(_mutex);
        _stopping = true;
    }
    _wake.notify_all();
    // The joinable test lets the destructor call stop() again after an explicit stop.
    if (_thread.joinable()) _thread.join();
}

bool PublishedGameData::poll(PgConnection& db) {
    // Only the number is fetched at each poll; the document itself is read when that number has
    // changed.
    auto newest = db.query("SELECT version FROM game_data ORDER BY version DESC LIMIT 1");
    if (newest.rows() == 0) return false;
    std::int64_t version = newest.integer(0, 0);
    // Tests for a different version, not a higher one: with 7 held and row 7 deleted, the newest
    // is 6 and that document is loaded again.
    if (version == _version) return true;
    auto row = db.query("SELECT document FROM game_data WHERE version = $1", {std::to_string(version)});
    if (row.rows() == 0) return true;  // removed meanwhile: looked at again at the next poll
    auto doc = GameDataSource::parseDocument(row.text(0, 0));
    // Noted before the document is judged, so a bad version is reported once and not again at
    // every poll.
    _version = version;
    if (!doc) {
        spdlog::error("published game data version {} is not a game-data document; still serving the last good copy",
                      version);
        return true;
    }
    // Logged before the hand-over, since the move below leaves doc empty.
    spdlog::info("serving published game data version {} (stamp \"{}\", {} bytes)", version, doc->stamp,
                 doc->text->size());
    _source.serve(std::move(doc));
    return true;
}

void PublishedGameData::run() {
    ReconnectBackoff backoff(kPollInterval, std::chrono::seconds(2));
    OutageLog outage("published game data");
    std::unique_ptr<PgConnection> db;
    auto wait = std::chrono::steady_clock::duration(kPollInterval);
    for (;;) {
        {
            std::unique_lock lock(_mutex);
            // The predicate's value comes back: true means stop, and false means the wait ran out
            // and a poll is due. Waiting comes first because the constructor has already polled.
            if (_wake.wait_for(lock, wait, [&] { return _stopping; })) return;
        }
        try {
            if (!db || !db->ok()) db = std::make_unique<PgConnection>(_conninfo);
            poll(*db);
            outage.recovered();
            backoff.reset();
            wait = kPollInterval;
        } catch (const StorageError& e) {
            // The last version held stays in service meanwhile.
            outage.failed(e.what());
            // Dropped so that the next round opens a new connection instead of reusing the one
            // that failed.
            db.reset();
            // The backoff may lengthen the wait but not bring it below the normal 500 ms; the
            // first poll that succeeds returns to that interval.
            wait = std::max<std::chrono::steady_clock::duration>(backoff.next(), kPollInterval);
        }
    }
}

}  // namespace vantrel::server
