#pragma once
// The loot models of the shop: the picture of a level's "model" as an interface image (so the
// tray's mask clips it), turning about its vertical axis, drawn black while the level is
// locked.

#include <glm/glm.hpp>

#include "gamedata/TypeRow.h"

namespace vantrel {

class GameObject;
class Transform;

namespace ShopModel {

inline constexpr float kTurnSeconds = 3.0f;

// A turning model of the row's "model" under `parent` at `position` with `size`; null (with a
// log line) when the game data names no picture that exists.
GameObject* Make(const TypeRow& row, Transform* parent, glm::vec2 position, glm::vec2 size);
void SetSilhouette(GameObject* model, bool dark);

}  // namespace ShopModel

}  // namespace vantrel
