#pragma once
// The game's art: every template ("loot/3", "platform_grass", "crate", "Pointer", ...) and
// every sprite ("icon_shopping_cart", "ui/panel", "backgrounds/meadow", ...) is drawn in code
// and registered under its resource path (names in ArtPaths.h).
//
// Registering is cheap: sprites are recipes that are painted the first time they are drawn,
// at the size they are drawn at.
//
// The templates carry only engine parts (sprites, texts, particles, colliders, interface
// images) and named children. The layers above add their own components when an object is
// built, by listening to onArtBuilt():
//
//   onArtBuilt().add([](const std::string& path, GameObject& root) {
//       if (path.starts_with("loot/")) root.addComponent<Loot>();  // finds its "model" child
//   });

#include <string>
#include <vector>

#include "engine/base/Event.h"

namespace vantrel {

class GameObject;

// Registers every template and sprite of the art. Calling it again registers only what is
// missing (after a registry was cleared), and never replaces a path registered by anyone.
void registerArt();

// Every path the art provides, in a stable order (loot by level, then the rest).
std::vector<std::string> artTemplatePaths();
std::vector<std::string> artSpritePaths();

// Raised after an art template has built its object, with the template's path and the new
// root, before the builder returns it.
Event<const std::string&, GameObject&>& onArtBuilt();

}  // namespace vantrel
