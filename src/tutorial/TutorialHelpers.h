#pragma once
// The functions tutorial steps call or wait on, also reachable by name for steps built from
// names (the table of Find).

#include <functional>
#include <string>

#include "engine/base/Value.h"

namespace vantrel {

class TutorialHelpers {
public:
    // Called with the step's parameters (a JSON list, may be empty); conditions answer a
    // bool, actions nothing.
    using Function = std::function<Value(const Value& parameters)>;

    // The player has merged at least once ("c" of the "merges" row of `stats`).
    static bool MadeMerge();
    // The crate manager drops a crate now.
    static void ForceCrate();
    // No discovery popup is open.
    static bool NoDiscovery();
    // Opens the reminder popup.
    static void ShowReminder();
    // Analytics "TutorialComplete".
    static void LogComplete();
    // The loot manager puts a loot onto platform 1 when that platform is empty.
    static void MakeSureCoinOnPlatform1();

    // The function named `name`, or an empty function when there is none.
    static Function Find(const std::string& name);
};

}  // namespace vantrel
