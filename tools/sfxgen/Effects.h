#pragma once
// The game's sound effects, each a short mono sound made from a fixed seed.

#include <string>
#include <vector>

#include "Synth.h"

namespace sfxgen {

struct Effect {
    std::string name;
    Mono (*make)(Rng& rng);
};

const std::vector<Effect>& effects();

}  // namespace sfxgen
