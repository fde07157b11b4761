/*
 * Builds a complete WAV file in memory, a 44-byte header and then the samples, writes it under a
 * temporary name and renames it to the final path.
 */
#include "Wav.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>

namespace sfxgen {
namespace {

void put16(std::string& out, uint16_t v) {
    // The low byte goes first, as RIFF requires, whatever the byte order of the machine.
    out.push_back(static_cast<char>(v & 0xFF));
    out.push_back(static_cast<char>(v >> 8));
}
void put32(std::string& out, uint32_t v) {
    put16(out, static_cast<uint16_t>(v & 0xFFFF));
    put16(out, static_cast<uint16_t>(v >> 16));
}

}  // namespace

bool writeWav(const std::string& path, const std::vector<const Mono*>& channels, int sampleRate) {
    if (channels.empty()) return false;
    const size_t frameCount = channels.front()->size();
    const auto count = static_cast<uint16_t>(channels.size());
    const uint32_t dataBytes = static_cast<uint32_t>(frameCount * count * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // This size leaves out the first 8 bytes of the file, so it is the 44 header bytes less 8,
    // plus the samples.
    put32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);  // PCM
    put16(out, count);
    put32(out, static_cast<uint32_t>(sampleRate));
    put32(out, static_cast<uint32_t>(sampleRate) * count * 2);
    put16(out, static_cast<uint16_t>(count * 2));
    put16(out, 16);
    out += "data";
    put32(out, dataBytes);
    for (size_t i = 0; i < frameCount; ++i)
        for (const Mono* ch : channels) {
            // Without the clamp a sample beyond full scale would wrap around in the 16-bit cast
            // and click. 1.0 becomes 32767 and -1.0 becomes -32767.
            double v = std::clamp(static_cast<double>((*ch)[i]), -1.0, 1.0);
            put16(out, static_cast<uint16_t>(static_cast<int16_t>(std::lround(v * 32767.0))));
        }
    std::string temp = path + ".part";
    {
        // The inner scope closes the stream, and so flushes it, before the rename.
        std::ofstream file(temp, std::ios::binary | std::ios::trunc);
        if (!file.write(out.data(), static_cast<std::streamsize>(out.size()))) return false;
    }
    return std::rename(temp.c_str(), path.c_str()) == 0;
}

}  // namespace sfxgen
