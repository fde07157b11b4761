#pragma once
// The pieces the small popups are built from: a full-screen root that dims the game, the
// rounded panel, labels, and the big rounded buttons. Sizes are canvas units of the
// 1080 x 1920 reference screen.

#include <string>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"

namespace vantrel {

class GameObject;
class Image;
class Scene;
class Text;
class Transform;

namespace PopupParts {

inline constexpr int kUILayer = 5;
inline const Color kInk = Colors::hex(0x3B2A5C);       // titles and body text on the panel
inline const Color kGold = Colors::hex(0xFFC533);

// A root stretched over the whole screen with a group opacity control; with `dim` above 0 a
// backdrop of that darkness covers the game and catches touches.
GameObject* root(Scene& scene, const std::string& name, Transform* parent, float dim);
// The cream rounded panel, centred at `position`.
Image* panel(Scene& scene, Transform& parent, glm::vec2 size, glm::vec2 position = {0, 0});
// A text element centred at `position`, `size` wide and high; bold titles get an outline.
Text* label(Scene& scene, Transform& parent, const std::string& name, const std::string& text, float fontSize,
            glm::vec2 size, glm::vec2 position, Color color = kInk, bool bold = false);
// A coloured title ribbon across the panel's top edge.
Text* ribbon(Scene& scene, Transform& parent, const std::string& text, float width, glm::vec2 position,
             uint32_t rgb = 0xFF7A45);
// A big button (`sprite` is one of the sliced button sprites) with its caption; returns the
// button's object, which carries the Button component.
GameObject* button(Scene& scene, Transform& parent, const std::string& name, const std::string& sprite,
                   const std::string& caption, glm::vec2 size, glm::vec2 position);
// An icon image at `position`.
Image* icon(Scene& scene, Transform& parent, const std::string& name, const std::string& sprite, glm::vec2 size,
            glm::vec2 position);

}  // namespace PopupParts
}  // namespace vantrel
