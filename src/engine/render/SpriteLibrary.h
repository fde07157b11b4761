#pragma once
// Sprites by name ("icon_shopping_cart", "ui/panel", ...): the art library registers a
// factory per name at start-up; the first load makes the sprite and later loads share it.
// A name that was never registered gives null.

#include <functional>
#include <string>
#include <vector>

#include "engine/paint/Sprite.h"

namespace vantrel {

class SpriteLibrary {
public:
    using Factory = std::function<SpritePtr()>;

    static void registerSprite(const std::string& path, Factory factory);
    static void registerSprite(const std::string& path, SpritePtr sprite);
    static bool has(const std::string& path);
    static SpritePtr load(const std::string& path);
    static std::vector<std::string> paths();
    static void clear();
};

}  // namespace vantrel
