#pragma once
// The master mixer: three groups (Master, and SFX and Music under it), exposed parameters that
// set a group's volume in decibels or its pitch as a ratio, and snapshots (named sets of
// parameter values) to move to over a time.
//
// Built-in parameters: "MasterVolume", "SFXVolume", "MusicVolume" (dB, 0 = as mixed, -80 and
// below = silent, at most +20) and "MusicPitch" (1 = as recorded; it speeds up or slows
// down every voice of the Music group, so it changes how long they play). More parameters
// can be added for snapshots to drive, for example a "MusicFade" beside the player's
// "MusicVolume", so that a fade and a mute do not fight over one value.
//
// Transitions run on game time (ticked by the audio engine each frame). Volumes move evenly
// in amplitude, not in decibels, so a fade to silence sounds even all the way down. Setting
// a parameter by hand takes it out of a running transition; the rest of it goes on.

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace vantrel {

class AudioMixer;

class AudioMixerGroup {
public:
    AudioMixerGroup(AudioMixer& mixer, std::string name, int index, AudioMixerGroup* parent)
        : _mixer(&mixer), _name(std::move(name)), _index(index), _parent(parent) {}
    const std::string& name() const { return _name; }
    AudioMixer& audioMixer() const { return *_mixer; }
    AudioMixerGroup* parent() const { return _parent; }
    int index() const { return _index; }

private:
    AudioMixer* _mixer;
    std::string _name;
    int _index;
    AudioMixerGroup* _parent;
};

class AudioMixerSnapshot {
public:
    AudioMixerSnapshot(AudioMixer& mixer, std::string name, std::map<std::string, float> values)
        : _mixer(&mixer), _name(std::move(name)), _values(std::move(values)) {}
    const std::string& name() const { return _name; }
    AudioMixer& audioMixer() const { return *_mixer; }
    const std::map<std::string, float>& values() const { return _values; }
    // Moves the mixer's parameters to this snapshot's values over `seconds` of game time.
    void transitionTo(double seconds);

private:
    AudioMixer* _mixer;
    std::string _name;
    std::map<std::string, float> _values;
};

enum class AudioParameterKind { VolumeDecibels, Pitch };

class AudioMixer {
public:
    static constexpr float silenceDecibels = -80.0f;
    static constexpr float maximumDecibels = 20.0f;
    static constexpr float minimumPitch = 0.01f;
    static constexpr float maximumPitch = 10.0f;
    enum GroupIndex { MasterGroup = 0, SFXGroup = 1, MusicGroup = 2, GroupCount = 3 };

    // The mixer that every voice plays through.
    static AudioMixer& master();

    AudioMixer();
    AudioMixer(const AudioMixer&) = delete;
    AudioMixer& operator=(const AudioMixer&) = delete;

    AudioMixerGroup& masterGroup() { return *_groups[MasterGroup]; }
    AudioMixerGroup& group(GroupIndex index) { return *_groups[index]; }
    // "Master", "SFX" or "Music"; null for any other name.
    AudioMixerGroup* findGroup(std::string_view name);

    // A parameter that sets the volume (dB) or the pitch of `group`; several parameters on one
    // group multiply. False when the name is taken.
    bool addParameter(std::string name, AudioMixerGroup& group, AudioParameterKind kind, float value);
    // False for a name that is no parameter. Values are clamped to the parameter's range.
    bool setFloat(std::string_view name, float value);
    std::optional<float> getFloat(std::string_view name) const;

    // Names that are no parameter are left out with a warning.
    AudioMixerSnapshot& addSnapshot(std::string name, const std::map<std::string, float>& values);
    AudioMixerSnapshot* findSnapshot(std::string_view name);
    // A new transition replaces a running one, starting from the values reached so far;
    // `seconds` <= 0 applies the snapshot at once.
    void transitionTo(const AudioMixerSnapshot& snapshot, double seconds);
    bool inTransition() const { return !_transition.targets.empty(); }

    // Advances a running transition by `seconds` of game time.
    void tick(double seconds);

    // Linear gain and pitch ratio of a group, its parents' included.
    float groupGain(const AudioMixerGroup& group) const;
    float groupPitch(const AudioMixerGroup& group) const;

    // The built-in parameters at their defaults; added parameters and snapshots are removed
    // and a transition stops. Groups stay, so sources keep their output.
    void reset();

    // Called around every change of a value: the audio engine keeps voice timing exact across
    // pitch changes and hands the new gains to the audio thread.
    void setChangeHandlers(std::function<void()> before, std::function<void()> after);

    static float decibelsToGain(float decibels);
    static float gainToDecibels(float gain);

private:
    struct Parameter {
        std::string name;
        int group;
        AudioParameterKind kind;
        float value;
    };
    struct Target {
        size_t parameter;
        float from;
        float to;
    };
    struct Transition {
        std::vector<Target> targets;
        double duration = 0;
        double elapsed = 0;
    };

    Parameter* find(std::string_view name);
    const Parameter* find(std::string_view name) const;
    void addBuiltInParameters();
    static float clampValue(const Parameter& p, float value);
    void applyTransition();
    void changing();
    void changed();

    std::vector<std::unique_ptr<AudioMixerGroup>> _groups;
    std::vector<Parameter> _parameters;
    std::vector<std::unique_ptr<AudioMixerSnapshot>> _snapshots;
    Transition _transition;
    std::function<void()> _before;
    std::function<void()> _after;
};

}  // namespace vantrel
