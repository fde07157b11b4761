#pragma once
// Small builders the templates share: a child object that shows a library sprite in the world,
// and an interface element that shows one.

#include <string>

#include <glm/glm.hpp>

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Image.h"

namespace vantrel::art {

// A child named `name` with a sprite renderer showing the library sprite `spritePath`.
SpriteRenderer* addSpriteChild(Scene& scene, Transform& parent, const std::string& name, const std::string& spritePath,
                               glm::vec3 localPosition = glm::vec3(0.0f), float scale = 1.0f);

// An interface element showing the library sprite `spritePath` at `size` canvas units, placed
// with its pivot on the parent's centre plus `position`. Images made here let touches through.
Image* addImageChild(Scene& scene, Transform* parent, const std::string& name, const std::string& spritePath,
                     glm::vec2 size, glm::vec2 pivot = {0.5f, 0.5f}, glm::vec2 position = glm::vec2(0.0f));

// Sets the engine layer of an object and everything below it.
void setLayerTree(GameObject& root, int layer);

}  // namespace vantrel::art
