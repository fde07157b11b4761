/*
 * Reads playlists from JSON and fetches the remote clips of their tracks. Load looks in a cache
 * keyed by resource path, and on a miss parses the asset and lets FromJson build the tracks. A
 * track with a remote source asks RemoteAudioLoader for its clip when the music player reaches it,
 * and onClipLoaded then tells the player that the track can start. Lists and tracks are shared, so
 * a change to one is seen by each holder.
 */
#include "audio/MusicPlayListDefinition.h"

#include <map>

#include "audio/MusicPlayer.h"
#include "audio/RemoteAudioLoader.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"
#include "gamedata/TypeRow.h"
#include "gamedata/TypeSelect.h"

namespace vantrel {

[[maybe_unused]] const bool kPlayListResets =
    ResetRegistry::add("MusicPlayListDefinition", [] { MusicPlayListDefinition::ClearCache(); });

namespace {

// A static inside a function is built on first use, so the map does not depend on the order in
// which source files initialise their globals.
std::map<std::string, MusicPlayListPtr>& loaded() {
    static std::map<std::string, MusicPlayListPtr> cache;
    return cache;
}

bool isWholeNumber(const std::string& text) {
    // Nine digits at most keep std::stoi within int: 999999999 fits, while a ten-digit text could
    // overflow and is treated as an address instead.
    if (text.empty() || text.size() > 9) return false;
    for (char c : text)
        if (c < '0' || c > '9') return false;
    return true;
}

// A missing key gives the fallback, but a value of another type throws, and FromJson then rejects
// the whole playlist.
float number(const Value& track, const char* key, float fallback) {
    const auto it = track.find(key);
    if (it == track.end()) return fallback;
    if (!it->is_number()) throw std::runtime_error(std::string("\"") + key + "\" is not a number");
    return it->get<float>();
}

}  // namespace

// "3" is looked up as a settings row, while "/audio/music1.ogg" counts as loadable without a
// check. False sends the player straight to the track's own clip.
bool MusicTrack::loadable() const {
    if (_loadClipFrom.empty()) return false;
    if (!isWholeNumber(_loadClipFrom)) return true;
    TypeRowPtr row = TypeSelect::Select("settings", Value(std::stoi(_loadClipFrom)));
    const Value* value = row ? row->raw("value") : nullptr;
    return value && !value->is_null() && !(value->is_string() && value->get<std::string>().empty());
}

void MusicTrack::loadTrack() {
    // The playlist may be gone by the time the clip comes.
    std::weak_ptr<MusicTrack> self = weak_from_this();
    RemoteAudioLoader::LoadClip(
        [self](std::shared_ptr<AudioClip> clip) {
            if (auto track = self.lock()) track->onClipLoaded(std::move(clip));
        },
                                _loadClipFrom, true, RemoteAudioLoader::kDefaultTTL);
}

void MusicTrack::onClipLoaded(std::shared_ptr<AudioClip> clip) {
    // A null clip is stored as well; playableClip then falls back to the track's own clip, so a
    // failed download still lets the track start.
    _loadedClip = std::move(clip);
    // Checked first because TrackReady throws when there is no player.
    if (MusicPlayer::Singleton()) MusicPlayer::TrackReady(this);
}

MusicPlayListPtr MusicPlayListDefinition::FromJson(const Value& json, std::string& error) {
    try {
        if (!json.is_object()) throw std::runtime_error("not an object");
        auto list = std::make_shared<MusicPlayListDefinition>();
        list->_shuffle = json.value("shuffle", false);
        const Value& tracks = json.at("tracks");
        if (!tracks.is_array()) throw std::runtime_error("\"tracks\" is not a list");
        for (const Value& t : tracks) {
            if (!t.is_object()) throw std::runtime_error("a track is not an object");
            auto track = std::make_shared<MusicTrack>();
            std::string clip = t.value("clip", std::string());
            if (!clip.empty()) {
                // A clip that is not found only logs a warning; the track stays in the list and
                // may still play its remote clip.
                track->_clip = AudioClip::loadPath("audio/" + clip);
                if (!track->_clip) Debug::logWarning("Music clip audio/" + clip + " not found");
            }
            // The id may be written as 3 or "3"; dump turns the number into the same text.
            if (auto from = t.find("loadClipFrom"); from != t.end())
                track->_loadClipFrom = from->is_string() ? from->get<std::string>() : from->dump();
            track->_fadeInTime = number(t, "fadeInTime", 2.0f);
            track->_fadeOutTime = number(t, "fadeOutTime", 2.0f);
            track->_pitchPercent = number(t, "pitchPercent", 1.0f);
            track->_volume = number(t, "volume", 1.0f);
            list->_tracks.push_back(std::move(track));
        }
        return list;
    } catch (const std::exception& e) {
        error = e.what();
        return nullptr;
    }
}

MusicPlayListPtr MusicPlayListDefinition::Load(const std::string& resourcePath) {
    if (auto it = loaded().find(resourcePath); it != loaded().end()) return it->second;
    auto text = Resources::loadText(resourcePath);
    if (!text) {
        Debug::logError("Playlist " + resourcePath + " not found");
        return nullptr;
    }
    std::string error;
    // With exceptions turned off, bad JSON comes back as a discarded value and `error` stays
    // empty, which the message below reports as "not JSON".
    Value json = Value::parse(*text, nullptr, false);
    MusicPlayListPtr list = json.is_discarded() ? nullptr : FromJson(json, error);
    if (!list) {
        Debug::logError("Playlist " + resourcePath + " does not read: " + (error.empty() ? "not JSON" : error));
        return nullptr;
    }
    // Only a list that was read is kept, so a failed path is tried and logged again on the next
    // call.
    loaded()[resourcePath] = list;
    return list;
}

void MusicPlayListDefinition::ClearCache() { loaded().clear(); }

}  // namespace vantrel
