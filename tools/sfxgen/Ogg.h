#pragma once
// Writes OGG Vorbis files (libvorbisenc), for the music: it is streamed from the game server
// and kept in the game's audio cache, where a tenth of the WAV size matters.

#include <string>
#include <vector>

#include "Synth.h"

namespace sfxgen {

// `channels` holds one or two buffers of one length; `quality` is Vorbis VBR quality
// (-0.1 .. 1). False when the file could not be written or encoded.
bool writeOgg(const std::string& path, const std::vector<const Mono*>& channels, float quality = 0.5f,
              int sampleRate = kRate);

}  // namespace sfxgen
