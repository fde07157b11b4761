/*
 * Answers each request for a clip by the first of these that applies: refusal, the clip in memory,
 * a load already running, a recent failure, or a new load given to the AudioLoadAssistant. The
 * resolved path is the key of the clips, the waiting callbacks and the failure times, so a
 * settings number and the URL it holds share one entry. onLoaded ends a load and must get the same
 * string LoadClip used as its key, because it finds the waiting callbacks by it.
 */
#include "audio/RemoteAudioLoader.h"

#include <algorithm>

#include "audio/AudioLoadAssistant.h"
#include "core/Helpers.h"
#include "engine/Engine.h"
#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/HttpDownload.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "gamedata/TypeRow.h"
#include "gamedata/TypeSelect.h"

namespace vantrel {

RemoteAudioLoader::State RemoteAudioLoader::sState;

[[maybe_unused]] const bool kRemoteAudioLoaderResets =
    ResetRegistry::add("RemoteAudioLoader", [] { RemoteAudioLoader::ResetStatics(); });

namespace {

bool isHttp(const std::string& path) { return HttpDownload::isHttpUrl(path); }

// Accepts an optional minus and one to nine digits, so that std::stoi in resolve cannot overflow:
// "999999999" is a row number, while "1000000000" stays a plain path, which DownloadURL then
// refuses.
bool isWholeNumber(const std::string& text) {
    size_t start = !text.empty() && text[0] == '-' ? 1 : 0;
    if (text.size() <= start || text.size() > start + 9) return false;
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(start), text.end(),
                       [](char c) { return c >= '0' && c <= '9'; });
}

// A path on the game server: "/name", not "//host" (which would leave the server).
bool isServerPath(const std::string& path) { return path.size() > 1 && path[0] == '/' && path[1] != '/'; }

void callBack(const RemoteAudioLoader::Callback& callback, const std::shared_ptr<AudioClip>& clip) {
    if (!callback) return;
    // An exception from one requester is logged here, so the others waiting for the same clip in
    // onLoaded are still called.
    try {
        callback(clip);
    } catch (const std::exception& e) {
        Debug::logException(e);
    }
}

}  // namespace

void RemoteAudioLoader::SetServerBase(const std::string& gatewayOrOrigin) {
    sState.serverBase = HttpDownload::originOf(gatewayOrOrigin);
    if (sState.serverBase.empty() && !gatewayOrOrigin.empty())
        Debug::logWarning("Remote audio: no server base from " + gatewayOrOrigin);
}

std::string RemoteAudioLoader::DownloadURL(const std::string& resolvedPath) {
    if (isHttp(resolvedPath)) return resolvedPath;
    if (isServerPath(resolvedPath) && !sState.serverBase.empty()) return sState.serverBase + resolvedPath;
    return "";
}

std::string RemoteAudioLoader::CacheFile(const std::string& resolvedPath) {
    return DownloadCache::fileFor(sState.cachePath, resolvedPath);
}

// Looks up one level only: a row whose value is "7" resolves to "7", which is not looked up again
// and is refused. A missing row or a null value gives "", refused as well.
std::string RemoteAudioLoader::resolve(const std::string& path) {
    if (isHttp(path) || !isWholeNumber(path)) return path;
    TypeRowPtr row = TypeSelect::Select("settings", Value(std::stoi(path)));
    const Value* value = row ? row->raw("value") : nullptr;
    if (!value || value->is_null()) return "";
    return value->is_string() ? value->get<std::string>() : value->dump();
}

void RemoteAudioLoader::LoadClip(Callback callback, std::string path, bool diskCache, double diskCacheTTL) {
    // The folder is made at the first request that wants the disk cache. The flag is cleared even
    // when that fails, so the error is logged once and not at every request.
    if (diskCache && sState.firstRequest) {
        sState.cachePath = Application::persistentDataPath() + "/audioCache/";
        std::string error;
        if (!FileSystem::makeDirectories(sState.cachePath, &error))
            Debug::logError("Audio cache folder " + sState.cachePath + " could not be made: " + error);
        sState.firstRequest = false;
    }
    std::string resolved = resolve(path);
    if (resolved.empty() || DownloadURL(resolved).empty()) {
        // Game data decides these paths: anything but http, https or a server path is refused.
        if (sState.refused.insert(path).second)
            Debug::logWarning("Remote audio path refused (only http, https or a server path): " + path +
                              (resolved != path ? " (" + resolved + ")" : ""));
        callBack(callback, nullptr);
        return;
    }
    // A clip in memory is delivered before LoadClip returns, so a caller must be ready for its
    // callback to run inside the call.
    if (auto it = sState.cache.find(resolved); it != sState.cache.end()) {
        callBack(callback, it->second);
        return;
    }
    // Joining a running load drops this request's diskCache and diskCacheTTL; those of the request
    // that started the load apply.
    if (auto it = sState.loadList.find(resolved); it != sState.loadList.end()) {
        it->second.push_back(std::move(callback));
        return;
    }
    // After a failure at 100 s, a request at 159 s gets null at once and one at 160 s starts a new
    // load.
    if (auto it = sState.failedAt.find(resolved);
        it != sState.failedAt.end() && Time::realtimeSinceStartup() - it->second < kRetryAfterSeconds) {
        callBack(callback, nullptr);
        return;
    }
    // The callback is queued before the load starts, so onLoaded finds it however early the load
    // ends.
    sState.loadList[resolved].push_back(std::move(callback));
    if (!sState.audioLoadAssistant) {
        Scene& scene = Engine::instance().scene();
        GameObject* host = scene.createObject("Audio Loader");
        scene.dontDestroyOnLoad(host);
        sState.audioLoadAssistant = host->addComponent<AudioLoadAssistant>();
    }
    sState.audioLoadAssistant->loadClip(resolved, diskCache, diskCacheTTL);
}

void RemoteAudioLoader::onLoaded(const std::string& url, std::shared_ptr<AudioClip> clip) {
    if (clip) {
        sState.cache[url] = clip;
        sState.failedAt.erase(url);
    } else {
        sState.failedAt[url] = Time::realtimeSinceStartup();
    }
    // The waiting list is moved out and erased before any callback runs. A callback may then
    // request the same path again: it meets the stored clip or failure time, not the list being
    // walked.
    std::vector<Callback> waiting;
    if (auto it = sState.loadList.find(url); it != sState.loadList.end()) {
        waiting = std::move(it->second);
        sState.loadList.erase(it);
    }
    for (auto& callback : waiting) callBack(callback, clip);
}

void RemoteAudioLoader::ResetStatics() {
    // Ending the downloads comes first, because their null callbacks are found through the lists
    // in sState.
    HttpDownload::shutdown();
    sState = State{};
}

}  // namespace vantrel
