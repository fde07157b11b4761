/*
 * Finds, reads and caches sound clips. A resource path is looked up in the cache, then matched to
 * an asset file, whose bytes become either a streamed clip, for a long OGG file, or samples
 * decoded whole. Only clips that loaded are cached, and they stay there until clearCache().
 */
#include "engine/audio/AudioClip.h"

#include <algorithm>
#include <map>

#include "engine/audio/AudioDecoder.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/Log.h"
#include "engine/scene/Resources.h"

namespace vantrel {
namespace {

std::map<std::string, std::shared_ptr<AudioClip>>& cache() {
    static std::map<std::string, std::shared_ptr<AudioClip>> c;
    return c;
}

bool endsWith(const std::string& text, std::string_view tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

// Gives the file name without folder and last extension: "audio/coin8.wav" becomes "coin8". With
// no slash, npos + 1 wraps to 0 and the whole path is used; a name whose only dot comes first is
// kept as it is.
std::string baseName(const std::string& path) {
    std::string name = path.substr(path.find_last_of('/') + 1);
    size_t dot = name.find_last_of('.');
    return dot == std::string::npos || dot == 0 ? name : name.substr(0, dot);
}

}  // namespace

AudioClip::AudioClip(std::string name, std::vector<float> samples, int channels, int sampleRate)
    : _name(std::move(name)), _samples(std::move(samples)), _channels(std::max(1, channels)),
      _sampleRate(std::max(1, sampleRate)) {
    // Drops an incomplete last frame, so 7 samples in stereo become 6 and every frame has a sample
    // for each channel.
    _samples.resize(_samples.size() / _channels * _channels);
}

// `stream` must not be null, since the initialisers read through it. They use _stream rather than
// the parameter, which has been moved from; this works because _stream is declared before
// _channels and _sampleRate.
AudioClip::AudioClip(std::string name, std::shared_ptr<const AudioStreamSource> stream)
    : _name(std::move(name)), _stream(std::move(stream)), _channels(_stream->channels()),
      _sampleRate(_stream->sampleRate()) {}

std::shared_ptr<AudioClip> AudioClip::streamed(std::string_view bytes, std::string name) {
    if (bytes.substr(0, 4) != "OggS") return nullptr;
    auto stream = AudioStreamSource::open(bytes);
    // The limit itself still counts as short: 480000 frames at 48000 Hz are exactly 10 seconds, so
    // the result is null and the caller decodes the file whole.
    if (!stream || static_cast<double>(stream->frameCount()) / stream->sampleRate() <= kStreamAfterSeconds)
        return nullptr;
    return std::make_shared<AudioClip>(std::move(name), std::move(stream));
}

std::shared_ptr<AudioClip> AudioClip::load(const std::string& name) { return loadPath("audio/" + name); }

std::shared_ptr<AudioClip> AudioClip::loadPath(const std::string& resourcePath) {
    if (auto it = cache().find(resourcePath); it != cache().end()) return it->second;
    std::optional<std::string> file;
    for (const char* ext : {".wav", ".ogg"})
        if (!file) file = Resources::assetPath(resourcePath + ext);
    // Reached when neither added extension matched, so "audio/coin8.wav" is first tried as
    // "audio/coin8.wav.wav". The path as written is accepted only with one of the two known
    // endings.
    if (!file && (endsWith(resourcePath, ".wav") || endsWith(resourcePath, ".ogg")))
        file = Resources::assetPath(resourcePath);
    if (!file) return nullptr;
    auto clip = fromFile(*file);
    if (clip) cache()[resourcePath] = clip;
    return clip;
}

std::shared_ptr<AudioClip> AudioClip::fromFile(const std::string& filePath) {
    auto bytes = FileSystem::readFile(filePath);
    if (!bytes) {
        Debug::logError("Audio clip " + filePath + " could not be read");
        return nullptr;
    }
    if (auto clip = streamed(*bytes, baseName(filePath))) return clip;
    DecodedAudio decoded;
    std::string error;
    if (!AudioDecoder::decode(*bytes, decoded, error)) {
        Debug::logError("Audio clip " + filePath + " could not be decoded: " + error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(baseName(filePath), std::move(decoded.samples), decoded.channels,
                                       decoded.sampleRate);
}

std::shared_ptr<AudioClip> AudioClip::decode(std::string_view bytes, std::string name) {
    // `name` is copied here, not moved, because the error line and the decoded clip below still
    // need it.
    if (auto clip = streamed(bytes, name)) return clip;
    DecodedAudio decoded;
    std::string error;
    if (!AudioDecoder::decode(bytes, decoded, error)) {
        Debug::logError("Audio clip " + name + " could not be decoded: " + error);
        return nullptr;
    }
    return std::make_shared<AudioClip>(std::move(name), std::move(decoded.samples), decoded.channels,
                                       decoded.sampleRate);
}

bool AudioClip::canDecodeOgg() { return AudioDecoder::canDecodeOgg(); }

void AudioClip::clearCache() { cache().clear(); }

}  // namespace vantrel
