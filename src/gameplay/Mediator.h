#pragma once
// The one writer of the links between a loot and its platform: the loot row's `platform` and
// the platform row's `loot` always change together, here and nowhere else.

namespace vantrel {

class Loot;
class Platform;

class Mediator {
public:
    // Puts the loot on the platform (taking it off its old one first). A platform that already
    // holds a loot is left alone ("PLATFORM NOT EMPTY"); false then.
    static bool PlaceLootOnPlatform(Loot& loot, Platform& platform);
    // Empties the loot's platform, if any, and clears the loot's `platform`.
    static void RemoveFromPlatform(Loot& loot);
    // Each loot moves onto the other's platform.
    static void SwapPlatforms(Loot& a, Loot& b);
};

}  // namespace vantrel
