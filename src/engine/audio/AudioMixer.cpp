/*
 * Keeps mixer parameters in one flat list and turns them into the gain and pitch of a group.
 * Setting a value, moving to a snapshot and resetting wrap their writes between changing() and
 * changed(), so the handlers see the state before and after. A transition holds the start and end
 * value of its parameters; transitionTo() fills it, tick() advances it and applyTransition()
 * writes the values. groupGain() and groupPitch() cache nothing: they walk from the group up to
 * its root and multiply the parameters they meet.
 */
#include "engine/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioEngine.h"
#include "engine/platform/Log.h"

namespace vantrel {

AudioMixer& AudioMixer::master() { return AudioEngine::instance().mixer(); }

void AudioMixerSnapshot::transitionTo(double seconds) { _mixer->transitionTo(*this, seconds); }

// The order must match GroupIndex, because group() uses the enum value as a position in _groups.
// Master comes first so that the other two can take it as their parent.
AudioMixer::AudioMixer() {
    _groups.push_back(std::make_unique<AudioMixerGroup>(*this, "Master", MasterGroup, nullptr));
    _groups.push_back(std::make_unique<AudioMixerGroup>(*this, "SFX", SFXGroup, _groups[0].get()));
    _groups.push_back(std::make_unique<AudioMixerGroup>(*this, "Music", MusicGroup, _groups[0].get()));
    addBuiltInParameters();
}

// Replaces the whole list, so reset() also loses added parameters here.
void AudioMixer::addBuiltInParameters() {
    _parameters = {
        {"MasterVolume", MasterGroup, AudioParameterKind::VolumeDecibels, 0.0f},
        {"SFXVolume", SFXGroup, AudioParameterKind::VolumeDecibels, 0.0f},
        {"MusicVolume", MusicGroup, AudioParameterKind::VolumeDecibels, 0.0f},
        {"MusicPitch", MusicGroup, AudioParameterKind::Pitch, 1.0f},
    };
}

AudioMixerGroup* AudioMixer::findGroup(std::string_view name) {
    for (auto& g : _groups)
        if (g->name() == name) return g.get();
    return nullptr;
}

// The pointer goes into a vector and dies when a parameter is added. Transition targets therefore
// store an index, which stays right because parameters are only appended until reset().
AudioMixer::Parameter* AudioMixer::find(std::string_view name) {
    for (auto& p : _parameters)
        if (p.name == name) return &p;
    return nullptr;
}
const AudioMixer::Parameter* AudioMixer::find(std::string_view name) const {
    return const_cast<AudioMixer*>(this)->find(name);
}

// NaN would pass through std::clamp unchanged, so the parameter keeps the value it has.
float AudioMixer::clampValue(const Parameter& p, float value) {
    if (std::isnan(value)) return p.value;
    if (p.kind == AudioParameterKind::Pitch) return std::clamp(value, minimumPitch, maximumPitch);
    return std::clamp(value, silenceDecibels, maximumDecibels);
}

bool AudioMixer::addParameter(std::string name, AudioMixerGroup& group, AudioParameterKind kind, float value) {
    // A group of another mixer is refused too: parameters store only a group index, which would
    // silently mean this mixer's own group.
    if (find(name) || &group.audioMixer() != this) return false;
    changing();
    Parameter p{std::move(name), group.index(), kind, 0.0f};
    p.value = clampValue(p, value);
    _parameters.push_back(std::move(p));
    changed();
    return true;
}

bool AudioMixer::setFloat(std::string_view name, float value) {
    Parameter* p = find(name);
    if (!p) return false;
    size_t index = static_cast<size_t>(p - _parameters.data());
    // Without this the next tick would overwrite the value set here. Removing the last target also
    // ends the transition.
    std::erase_if(_transition.targets, [&](const Target& t) { return t.parameter == index; });
    changing();
    p->value = clampValue(*p, value);
    changed();
    return true;
}

std::optional<float> AudioMixer::getFloat(std::string_view name) const {
    const Parameter* p = find(name);
    if (!p) return std::nullopt;
    return p->value;
}

// Values are clamped once here, so a transition can use them as they are. Snapshots are held by
// pointer, so the returned reference survives later additions, but not reset().
AudioMixerSnapshot& AudioMixer::addSnapshot(std::string name, const std::map<std::string, float>& values) {
    std::map<std::string, float> kept;
    for (auto& [param, value] : values) {
        if (const Parameter* p = find(param))
            kept[param] = clampValue(*p, value);
        else
            Debug::logWarning("Mixer snapshot " + name + " names no parameter " + param);
    }
    _snapshots.push_back(std::make_unique<AudioMixerSnapshot>(*this, std::move(name), std::move(kept)));
    return *_snapshots.back();
}

AudioMixerSnapshot* AudioMixer::findSnapshot(std::string_view name) {
    for (auto& s : _snapshots)
        if (s->name() == name) return s.get();
    return nullptr;
}

void AudioMixer::transitionTo(const AudioMixerSnapshot& snapshot, double seconds) {
    // The master mixer's transitions tick in the engine's frame hook.
    if (this == &master()) AudioEngine::instance().ensureRunning();
    // Dropping the old transition leaves the parameters where it had brought them, and those
    // values become the new starting points.
    _transition = {};
    for (auto& [param, value] : snapshot.values())
        if (Parameter* p = find(param))
            _transition.targets.push_back({static_cast<size_t>(p - _parameters.data()), p->value, value});
    _transition.duration = std::max(0.0, seconds);
    changing();
    // Writes the first step now: with a duration of 0 the snapshot is fully in place on return,
    // otherwise the values stay at their start until the next tick.
    applyTransition();
    changed();
}

void AudioMixer::tick(double seconds) {
    // Leaving early keeps the handlers from running on each idle frame.
    if (!inTransition()) return;
    changing();
    _transition.elapsed += std::max(0.0, seconds);
    applyTransition();
    changed();
}

void AudioMixer::applyTransition() {
    // Game time summed frame by frame may fall a hair short of the duration.
    double left = _transition.duration - _transition.elapsed;
    // The tolerance also catches a duration of zero, which would otherwise divide by zero.
    double t = left <= 1e-9 ? 1.0 : _transition.elapsed / _transition.duration;
    for (const Target& target : _transition.targets) {
        Parameter& p = _parameters[target.parameter];
        if (p.kind == AudioParameterKind::Pitch) {
            p.value = static_cast<float>(target.from + (target.to - target.from) * t);
        } else {
            // Halfway from 0 dB to -80 dB the gains are 1 and 0, so the value is gain 0.5, about
            // -6 dB, where a decibel blend would give -40. At the end the target is copied as it
            // is, free of rounding from the conversions.
            double from = decibelsToGain(target.from), to = decibelsToGain(target.to);
            p.value = t >= 1.0 ? target.to : gainToDecibels(static_cast<float>(from + (to - from) * t));
        }
    }
    if (t >= 1.0) _transition = {};
}

// Decibels add where gains multiply: Music at +20 dB under Master at -20 dB gives 10 * 0.1 = 1.
float AudioMixer::groupGain(const AudioMixerGroup& group) const {
    float gain = 1.0f;
    for (const AudioMixerGroup* g = &group; g; g = g->parent())
        for (const Parameter& p : _parameters)
            if (p.group == g->index() && p.kind == AudioParameterKind::VolumeDecibels) gain *= decibelsToGain(p.value);
    return gain;
}

float AudioMixer::groupPitch(const AudioMixerGroup& group) const {
    float pitch = 1.0f;
    for (const AudioMixerGroup* g = &group; g; g = g->parent())
        for (const Parameter& p : _parameters)
            if (p.group == g->index() && p.kind == AudioParameterKind::Pitch) pitch *= p.value;
    return pitch;
}

void AudioMixer::reset() {
    changing();
    // Must go before the list is rebuilt, since a target could hold the index of an added
    // parameter that no longer exists.
    _transition = {};
    _snapshots.clear();
    addBuiltInParameters();
    changed();
}

void AudioMixer::setChangeHandlers(std::function<void()> before, std::function<void()> after) {
    _before = std::move(before);
    _after = std::move(after);
}

void AudioMixer::changing() {
    if (_before) _before();
}
void AudioMixer::changed() {
    if (_after) _after();
}

float AudioMixer::decibelsToGain(float decibels) {
    // The formula would give 0.0001 at -80 dB; the floor has to be true silence.
    if (decibels <= silenceDecibels) return 0.0f;
    return std::pow(10.0f, decibels / 20.0f);
}

float AudioMixer::gainToDecibels(float gain) {
    // The logarithm of zero is minus infinity, so silence maps to the floor instead.
    if (gain <= 0.0f) return silenceDecibels;
    return std::max(silenceDecibels, 20.0f * std::log10(gain));
}

}  // namespace vantrel
