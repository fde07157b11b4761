// sfxgen: synthesises the game's sound effects as 16-bit WAV files and its music loops as
// OGG Vorbis files.
//   sfxgen <output folder>
// The output is the same on every run: each sound draws its noise from a seed made from its
// name.

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <string>

#include "Effects.h"
#include "Music.h"
#include "Ogg.h"
#include "Wav.h"

using namespace sfxgen;

namespace {

float peakOf(const Mono& m) {
    float p = 0;
    for (float s : m) p = std::max(p, std::abs(s));
    return p;
}

bool write(const std::filesystem::path& dir, const std::string& name, const std::vector<const Mono*>& channels,
           bool ogg = false) {
    std::string path = (dir / (name + (ogg ? ".ogg" : ".wav"))).string();
    if (!(ogg ? writeOgg(path, channels) : writeWav(path, channels))) {
        std::fprintf(stderr, "sfxgen: could not write %s\n", path.c_str());
        return false;
    }
    float peak = 0;
    for (auto* c : channels) peak = std::max(peak, peakOf(*c));
    std::printf("%-14s %6.2f s  peak %5.1f dBFS\n", name.c_str(), static_cast<double>(channels[0]->size()) / kRate,
                20.0 * std::log10(std::max(peak, 1e-9f)));
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: sfxgen <output folder>\n");
        return 2;
    }
    std::filesystem::path dir = argv[1];
    std::error_code ec;
    std::filesystem::create_directories(dir, ec);
    if (ec) {
        std::fprintf(stderr, "sfxgen: could not create %s: %s\n", dir.string().c_str(), ec.message().c_str());
        return 1;
    }
    bool ok = true;
    for (const Effect& e : effects()) {
        Rng rng(seedOf(e.name));
        Mono sound = e.make(rng);
        ok = write(dir, e.name, {&sound}) && ok;
    }
    for (auto [name, make] : {std::pair{"music1", &music1}, std::pair{"music2", &music2}}) {
        Stereo loop = make();
        ok = write(dir, name, {&loop.left, &loop.right}, true) && ok;
    }
    return ok ? 0 : 1;
}
