#pragma once
// Fills the table registry with the game data. The game ships one copy as the text resource
// "typeData"; the copy in use is the cache file <data>/typeDataCache.json. The first load of
// every installed version (marked by the preference "TypeLastRunVersion") replaces the cache
// with the shipped copy. The server check writes newer data from the server to the cache, for
// the next load. After boot the joined bucket's mask is laid over the tables.
//
// Two seams reach layers above this one:
//   BucketProvider - the bucket the player's record has joined (none or 0: no bucket);
//   ServerCheck    - sends the check request to the game server and hands its reply back on
//                    the main thread; returns false at once when not connected.

#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/base/Event.h"
#include "engine/base/Value.h"

namespace vantrel {

class TypeDataLoader {
public:
    using BucketProvider = std::function<std::optional<int32_t>()>;
    using ReplyHandler = std::function<void(const Value& reply)>;
    // Sends `request` on the gateway route "session"; calls onReply once with the reply.
    // Returns false, without calling onReply, when the gateway is not connected.
    using ServerCheck = std::function<bool(const Value& request, ReplyHandler onReply)>;

    // (Re)loads the tables from the cache file, importing the shipped copy first when the
    // cache is missing or the app was updated. Masks of earlier loads are gone afterwards.
    static void LoadFromFile();
    // Asks the server whether the cache is current; callback(updated) runs once: false at once
    // when no server check is wired or it is not connected, true when newer data was written.
    // A reply with neither "match" nor "data" never calls back.
    static void UpdateFromServer(std::function<void(bool updated)> callback);
    // Lays the mask of the joined bucket ("type_overrides" of its bucket_test_buckets row)
    // over the tables.
    static void ApplyMasks();

    static bool TypeDataLoaded() { return sTypeDataLoaded; }
    static Event<>& OnTypeDataLoaded() { return sOnTypeDataLoaded; }
    // The "time" stamp of the last loaded document that had one; "" before.
    static const std::string& Time() { return sTime; }
    static std::string JsonFilePath();
    // The check request: app version parts, the game's short id and the data stamp.
    static Value RequestParameters();

    static void SetBucketProvider(BucketProvider provider) { sBucketProvider = std::move(provider); }
    static void SetServerCheck(ServerCheck check) { sServerCheck = std::move(check); }

    // The first thing that keeps the game from playing on a served document (a table or a column
    // it reads missing or of the wrong kind), or nothing when it can be kept.
    static std::optional<std::string> ServedDataProblem(const Value& document);

    // Registers the tables of one document's text, as the load does after reading the file.
    // Used by LoadFromFile and by the fuzz target.
    static void LoadDocument(std::string_view text);

    // Fresh class-wide state (no data, no hooks, no listeners), for test fixtures.
    static void ResetStatics();

private:
    static bool WasUpgraded();
    static void ImportEmbeddedTypeData();
    static void AfterRequest(const Value& data);
    static void ApplyBucketMask();
    static void ApplyMask(const Value& mask);
    static void LogStatus();

    static inline std::string sTime;
    static inline std::function<void(bool)> sUpdateFromServerCallback;
    static inline bool sTypeDataLoaded = false;
    static inline Event<> sOnTypeDataLoaded;
    static inline BucketProvider sBucketProvider;
    static inline ServerCheck sServerCheck;
};

}  // namespace vantrel
