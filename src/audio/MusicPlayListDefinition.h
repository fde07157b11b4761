#pragma once
// A playlist as data: tracks with their volume, pitch and fade times, and a shuffle flag. Each
// playlist is a small JSON asset loaded by resource path (for example "music/main"):
//
//   {"shuffle": false,
//    "tracks": [{"clip": "music1", "loadClipFrom": "3", "fadeInTime": 2, "fadeOutTime": 2,
//                "pitchPercent": 1, "volume": 0.7}]}
//
// "clip" names the track's own clip under "audio/"; "loadClipFrom" (optional) is a URL, a
// path on the game server ("/audio/music1.ogg"), or the id of a `settings` row whose value
// holds one. A track whose remote clip cannot be had plays its own clip.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/audio/AudioClip.h"
#include "engine/base/Value.h"

namespace vantrel {

class MusicPlayListDefinition {
public:
    class MusicTrack : public std::enable_shared_from_this<MusicTrack> {
    public:
        std::shared_ptr<AudioClip> clip() const { return _clip; }
        void setClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
        // The remote clip when it came, else the track's own.
        std::shared_ptr<AudioClip> playableClip() const { return _loadedClip ? _loadedClip : _clip; }
        void setPlayableClip(std::shared_ptr<AudioClip> clip) { _clip = std::move(clip); }
        // Whether the clip is to be fetched: `_loadClipFrom` is set and, when it is a whole
        // number, the `settings` row of that id exists with a value that is not empty.
        bool loadable() const;
        // Asks the remote loader for the clip (disk cache, 7 days); the music player hears of it.
        void loadTrack();
        void onClipLoaded(std::shared_ptr<AudioClip> clip);

        std::shared_ptr<AudioClip> _clip;
        std::shared_ptr<AudioClip> _loadedClip;
        std::string _loadClipFrom;
        float _fadeInTime = 2.0f;
        float _fadeOutTime = 2.0f;
        float _pitchPercent = 1.0f;
        float _volume = 1.0f;
    };

    // The playlist of a JSON asset (see above); null with one error line when it does not
    // read. Loaded once per path and shared.
    static std::shared_ptr<MusicPlayListDefinition> Load(const std::string& resourcePath);
    // The playlist of a JSON value; null with a reason in `error`.
    static std::shared_ptr<MusicPlayListDefinition> FromJson(const Value& json, std::string& error);
    static void ClearCache();

    const std::vector<std::shared_ptr<MusicTrack>>& tracks() const { return _tracks; }
    int trackCount() const { return static_cast<int>(_tracks.size()); }
    MusicTrack* operator[](int index) const {
        return index >= 0 && index < trackCount() ? _tracks[static_cast<size_t>(index)].get() : nullptr;
    }
    bool shuffle() const { return _shuffle; }
    void setShuffle(bool shuffle) { _shuffle = shuffle; }
    void addTrack(std::shared_ptr<MusicTrack> track) { _tracks.push_back(std::move(track)); }

private:
    std::vector<std::shared_ptr<MusicTrack>> _tracks;
    bool _shuffle = false;
};

using MusicTrack = MusicPlayListDefinition::MusicTrack;
using MusicPlayListPtr = std::shared_ptr<MusicPlayListDefinition>;

}  // namespace vantrel
