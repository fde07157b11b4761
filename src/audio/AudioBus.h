#pragma once
// The game's set-up of the master mixer and the mute switch of one mixer bus.
//
// The players mute a bus by its exposed volume parameter ("SFXVolume", "MusicVolume"), which
// is in decibels. The preference keeps the choice as 1 (muted) or 0 (not muted); muting moves
// the parameter to silence (-80 dB) and keeps the level it had, unmuting puts that level back.
// So the 1 and 0 the preference holds never reach the mixer as decibels.
//
// Fades between playlists run on a parameter of their own, "MusicFade" (dB, on the Music
// group), driven by the snapshots "TransitionMusicOn" (0 dB) and "TransitionMusicOff"
// (silence), so that a fade and a mute never fight over one value.

#include <optional>
#include <string>

namespace vantrel {

class AudioMixer;

namespace GameMixer {
inline constexpr const char* kMusicFade = "MusicFade";
inline constexpr const char* kMusicOn = "TransitionMusicOn";
inline constexpr const char* kMusicOff = "TransitionMusicOff";

// Adds "MusicFade" and the two snapshots to the master mixer unless it has them (again after
// the audio engine was reset).
AudioMixer& setUp();
}  // namespace GameMixer

class AudioBusMute {
public:
    explicit AudioBusMute(std::string parameter) : _parameter(std::move(parameter)) {}
    const std::string& parameter() const { return _parameter; }
    bool muted() const { return _heldLevel.has_value(); }
    // Muting keeps the level the parameter had and silences it; unmuting restores it.
    void set(bool muted);

private:
    std::string _parameter;
    std::optional<float> _heldLevel;
};

}  // namespace vantrel
