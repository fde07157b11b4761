#pragma once
// Small builders of interface elements for the house ads' own canvases (they sit below the
// game's interface kit, so they build with the engine's toolkit directly).

#include <functional>
#include <string>

#include <glm/glm.hpp>

#include "engine/paint/Color.h"
#include "engine/paint/Sprite.h"

namespace vantrel {

class Button;
class GameObject;
class Image;
class RectTransform;
class Text;
class Transform;

namespace HouseAdWidgets {

// A root canvas over everything (sorting layer "TopMost", order `order`), scaled like the
// game's interface (1080 x 1920 reference) and hit by pointers.
GameObject* rootCanvas(const std::string& name, int order);
RectTransform* element(Transform* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 pos, glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f});
Image* image(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
             SpritePtr sprite, Color color);
Image* stretchedImage(Transform* parent, const std::string& name, Color color);
Text* label(Transform* parent, const std::string& name, const std::string& text, float size, Color color,
            glm::vec2 anchor, glm::vec2 pos, glm::vec2 box);
// A tinted pill or circle with a caption, raising onClick.
Button* button(Transform* parent, const std::string& name, const std::string& caption, SpritePtr shape,
               Color color, Color captionColor, float captionSize, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               std::function<void()> onClick);

}  // namespace HouseAdWidgets

}  // namespace vantrel
