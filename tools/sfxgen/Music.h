#pragma once
// The two music loops: whole bars whose tails wrap around, so each loops without a seam.

#include "Synth.h"

namespace sfxgen {

Stereo music1();
Stereo music2();

}  // namespace sfxgen
