/*
 * One owned pointer holds the active haptics; it is created on first use and replaced by install.
 * It is never left null, so current() can dereference it without a check.
 */
#include "ui/Haptics.h"

#include "engine/base/ResetRegistry.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kHapticsResets = ResetRegistry::add("Haptics", [] {
    Haptics::install(nullptr);
});

namespace {
std::unique_ptr<Haptics>& slot() {
    static std::unique_ptr<Haptics> h = std::make_unique<DesktopHaptics>();
    return h;
}
}  // namespace

const char* hapticTypeName(HapticTypes type) {
    switch (type) {
        case HapticTypes::Selection: return "Selection";
        case HapticTypes::Success: return "Success";
        case HapticTypes::Warning: return "Warning";
        case HapticTypes::Failure: return "Failure";
        case HapticTypes::LightImpact: return "LightImpact";
        case HapticTypes::MediumImpact: return "MediumImpact";
        case HapticTypes::HeavyImpact: return "HeavyImpact";
        case HapticTypes::None: return "None";
    }
    // Reached only by a value outside the enum, such as one cast from a number.
    return "None";
}

Haptics& Haptics::current() { return *slot(); }

// The previous object is destroyed here, so a reference obtained from current() must not be kept
// across an install.
void Haptics::install(std::unique_ptr<Haptics> h) { slot() = h ? std::move(h) : std::make_unique<DesktopHaptics>(); }

}  // namespace vantrel
