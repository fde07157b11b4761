#pragma once
// Audio clips that are not shipped with the game: fetched by URL (or through a `settings` row
// that holds the URL), kept in memory for the process and on disk for a time.
//
//   RemoteAudioLoader::LoadClip([](std::shared_ptr<AudioClip> clip) { ... }, "3", true, 604800);
//
// Paths: "http://..." and "https://..."; a path on the game server ("/audio/music1.ogg",
// fetched from the server's HTTP side, see SetServerBase); or a whole number naming a
// `settings` row whose value is one of these. Other schemes ("file:" and the like) are
// refused with one log line per path.
//
// Requests for one resolved path while it loads wait for the same load and are called back in
// request order. Every requester is called back exactly once, on the main thread: with the
// clip, or with null when it could not be had (network or HTTP error, a body that does not
// decode, a time-out, a body over 16 MiB). A failed path is tried again after a minute.
//
// Disk cache: <data>/audioCache/<MD5 of the resolved path>, the bytes exactly as downloaded,
// used while the file's write time is at most the lifetime old. A cache file that does not
// decode is downloaded again. Nothing is written for a download that does not decode.

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/scene/Object.h"

namespace vantrel {

class AudioLoadAssistant;

class RemoteAudioLoader {
public:
    using Callback = std::function<void(std::shared_ptr<AudioClip>)>;
    static constexpr double kDefaultTTL = 604800;  // 7 days
    static constexpr double kRetryAfterSeconds = 60;

    static void LoadClip(Callback callback, std::string path, bool diskCache = true, double diskCacheTTL = kDefaultTTL);

    // Where server paths ("/audio/...") are fetched from, given as the gateway's URL
    // ("ws://host:port/prod/" gives "http://host:port", "wss://" gives "https://"), or as an
    // http(s) origin. Empty: server paths are refused.
    static void SetServerBase(const std::string& gatewayOrOrigin);
    static const std::string& ServerBase() { return sState.serverBase; }
    // The URL a resolved path is fetched from, or "" when it is refused.
    static std::string DownloadURL(const std::string& resolvedPath);
    // The disk-cache file of a resolved path.
    static std::string CacheFile(const std::string& resolvedPath);
    static const std::string& CachePath() { return sState.cachePath; }

    // Downloads started in this process (tests count them).
    static int DownloadCount() { return sState.downloads; }
    // Ends running downloads (they call back with null) and forgets every clip and request.
    static void ResetStatics();

private:
    friend class AudioLoadAssistant;
    static std::string resolve(const std::string& path);
    static void onLoaded(const std::string& url, std::shared_ptr<AudioClip> clip);

    // Everything the loader keeps between calls, in one place, so that a reset clears it all.
    struct State {
        Ref<AudioLoadAssistant> audioLoadAssistant;
        std::map<std::string, std::shared_ptr<AudioClip>> cache;
        std::map<std::string, std::vector<Callback>> loadList;
        std::map<std::string, double> failedAt;  // real time of the last failure
        std::set<std::string> refused;
        bool firstRequest = true;
        std::string cachePath;
        std::string serverBase;
        int downloads = 0;
    };
    static State sState;  // defined beside its reset
};

}  // namespace vantrel
