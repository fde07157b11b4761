#pragma once
// The device's haptic feedback behind a small interface: phones would play the feedback, the
// desktop build has none and does nothing, and tests install a recorder.

#include <memory>
#include <vector>

namespace vantrel {

enum class HapticTypes { Selection, Success, Warning, Failure, LightImpact, MediumImpact, HeavyImpact, None };

const char* hapticTypeName(HapticTypes type);

class Haptics {
public:
    virtual ~Haptics() = default;
    virtual void play(HapticTypes type) = 0;

    // The device's haptics: the desktop one unless another has been installed.
    static Haptics& current();
    // Installs `h` (null: back to the desktop one).
    static void install(std::unique_ptr<Haptics> h);
};

// Desktop machines have no haptics.
class DesktopHaptics : public Haptics {
public:
    void play(HapticTypes) override {}
};

}  // namespace vantrel
