#pragma once
// Writes 16-bit PCM WAV files.

#include <string>
#include <vector>

#include "Synth.h"

namespace sfxgen {

// `channels` holds one buffer per channel, all of one length. False when the file could not
// be written.
bool writeWav(const std::string& path, const std::vector<const Mono*>& channels, int sampleRate = kRate);

}  // namespace sfxgen
