#pragma once
// Class-wide state that a fresh start must clear: each subsystem with such state registers its
// reset once, next to the state, and Engine::reset() runs them all, so no test keeps a list
// of resets by hand.
//
//   // in Thing.cpp, beside the statics it clears:
//   [[maybe_unused]] const bool kThingResets = ResetRegistry::add("Thing", [] { Thing::ResetStatics(); });
//
// The name is the owner's: the class, or for a file's own globals the file's name; the
// static_state_registered test (cmake/CheckStatics.cpp) holds every owner of mutable static
// state to that, and state that must outlive a reset says so with "kept across resets: why".
// A static library links an object file only when something refers to it, and the
// registration goes with it: keep the registration in the file that defines the state (not
// only a header's inline statics), so whoever uses the state links its reset.

#include <functional>
#include <string>
#include <vector>

namespace vantrel {

class ResetRegistry {
public:
    // Registers `reset` under `name`; a second registration of a name replaces the first.
    // Returns true, to initialise a namespace-scope constant with.
    static bool add(const std::string& name, std::function<void()> reset);
    // Runs every registered reset (in no promised order: each clears only its own state).
    static void resetAll();
    static std::vector<std::string> names();
};

}  // namespace vantrel
