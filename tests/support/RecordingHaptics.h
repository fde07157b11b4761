#pragma once
// Haptics that keep every request, for tests to read.

#include <vector>

#include "ui/Haptics.h"

namespace vantrel {

class RecordingHaptics : public Haptics {
public:
    void play(HapticTypes type) override { calls.push_back(type); }
    std::vector<HapticTypes> calls;
};

}  // namespace vantrel
