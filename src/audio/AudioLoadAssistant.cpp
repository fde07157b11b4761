/*
 * Turns a sound's address into a clip without holding up the main thread. A fresh enough cache
 * file is read first; otherwise the sound is downloaded, and a cache file that cannot be used
 * falls through to the download too. Reading, fetching, decoding and writing the cache run on a
 * worker, while logging and the hand-over to RemoteAudioLoader run on the main thread. A load that
 * runs to its end reports one result, which is a null clip if the download failed.
 */
#include "audio/AudioLoadAssistant.h"

#include "audio/RemoteAudioLoader.h"
#include "core/Game.h"
#include "engine/audio/AudioDecoder.h"
#include "engine/audio/OggPages.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/HttpDownload.h"
#include "engine/platform/Log.h"

namespace vantrel {

namespace {

// What a worker hands to the main thread.
struct Loaded {
    std::shared_ptr<AudioClip> clip;
    // Set without a clip, this is why the load failed; set beside a clip, it only says that the
    // download could not be kept on disk.
    std::string error;
    bool done = false;
};

// Downloads and cache files are held to the same limit.
constexpr std::size_t kMaxClipBytes = DownloadLimits{}.maxBytes;

// Returns null with the reason in `error`. The name given to the clip is the address it was asked
// by, not the cache file's path.
std::shared_ptr<AudioClip> decodeClip(const std::string& bytes, const std::string& name, std::string& error) {
    // The first pages of a file cut short decode and play; only a whole file is a clip.
    if (bytes.compare(0, 4, "OggS") == 0 && !OggPages::complete(bytes, &error)) return nullptr;
    if (auto clip = AudioClip::streamed(bytes, name)) return clip;  // a music track stays compressed
    DecodedAudio decoded;
    if (!AudioDecoder::decode(bytes, decoded, error)) return nullptr;
    return std::make_shared<AudioClip>(name, std::move(decoded.samples), decoded.channels, decoded.sampleRate);
}

// Runs `work` on a worker and resumes `then` in a later frame on the main thread, through the
// hub's next-frame queue and a wait of `host`.
void offMainThread(Component& host, std::function<Loaded(const std::atomic<bool>&)> work,
                   std::function<void(Loaded&)> then) {
    // The worker never writes to the slot. It moves its result into the posted function, which
    // fills the slot on the main thread where waitUntil reads `done`, so the slot needs no lock.
    // Each of the lambdas shares ownership, so the slot outlives this call.
    auto slot = std::make_shared<Loaded>();
    HttpDownload::runOnWorker([slot, work = std::move(work)](const std::atomic<bool>& cancel) {
        Loaded result = work(cancel);
        Game::Post([slot, result = std::move(result)]() mutable {
            *slot = std::move(result);
            slot->done = true;
        });
    });
    host.waitUntil([slot] { return slot->done; }, [slot, then = std::move(then)] { then(*slot); });
}

}  // namespace

void AudioLoadAssistant::loadClip(const std::string& url, bool diskCache, double diskCacheTTL) {
    std::string file = RemoteAudioLoader::CacheFile(url);
    // An age of -1 stands for caching turned off or no file, and the test below sends it to the
    // download. With a limit of 60 seconds, a file aged 60 is still read and one aged 61 is
    // fetched again.
    long long age = diskCache && FileSystem::exists(file) ? DownloadCache::ageSeconds(file) : -1;
    if (age >= 0 && static_cast<double>(age) <= diskCacheTTL) {
        loadClipCache(file, url);
    } else {
        loadClipURL(url, diskCache);
    }
}

void AudioLoadAssistant::loadClipCache(const std::string& filename, const std::string& url) {
    offMainThread(
        *this,
        [filename, url](const std::atomic<bool>&) {
            Loaded out;
            std::string error;
            auto bytes = FileSystem::readFile(filename, kMaxClipBytes, &error);
            if (!bytes) out.error = "unreadable: " + error;
            else out.clip = decodeClip(*bytes, url, out.error);
            return out;
        },
        [this, filename, url](Loaded& loaded) {
            if (loaded.clip) {
                Debug::log("Audio clip " + url + " read from the cache");
                return onLoaded(url, loaded.clip);
            }
            Debug::logWarning("Audio cache file " + filename + " is damaged (" + loaded.error + "); loading " + url +
                              " again");
            // Caching is on here so that a good download replaces the damaged file.
            loadClipURL(url, true);
        });
}

void AudioLoadAssistant::loadClipURL(const std::string& url, bool diskCache) {
    std::string from = RemoteAudioLoader::DownloadURL(url);
    std::string file = diskCache ? RemoteAudioLoader::CacheFile(url) : "";
    // Counted on the main thread before the outcome is known, so failed downloads count as well.
    ++RemoteAudioLoader::sState.downloads;
    offMainThread(
        *this,
        [from, url, file](const std::atomic<bool>& cancel) {
            Loaded out;
            DownloadLimits limits;
            limits.maxBytes = kMaxClipBytes;
            DownloadResult got = HttpDownload::fetch(from, limits, &cancel);
            if (!got.ok) {
                out.error = got.error;
                return out;
            }
            out.clip = decodeClip(got.bytes, url, out.error);
            // Only bytes that decoded reach the cache, so an error page sent with status 200 is
            // not stored as a sound.
            if (!out.clip) {
                out.error = "the body is no sound (" + out.error + ")";
            } else if (!file.empty()) {
                // The bytes as received; rewriting renews the file's age.
                std::string error;
                if (!FileSystem::writeFileAtomic(file, got.bytes, &error))
                    out.error = "not kept on disk: " + error;
            }
            return out;
        },
        [this, from, url](Loaded& loaded) {
            if (!loaded.clip) Debug::logWarning("Could not load the audio clip " + from + ": " + loaded.error);
            else if (!loaded.error.empty()) Debug::logWarning("Audio clip " + from + " downloaded but " + loaded.error);
            else Debug::log("Audio clip " + from + " downloaded");
            // A null clip is passed on too, as the answer to a failed load.
            onLoaded(url, loaded.clip);
        });
}

void AudioLoadAssistant::onLoaded(const std::string& url, std::shared_ptr<AudioClip> clip) {
    RemoteAudioLoader::onLoaded(url, std::move(clip));
}

}  // namespace vantrel
