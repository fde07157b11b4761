#pragma once
// Puts the game onto the main scene's hub object: the gameplay managers, the interface manager
// and the main game flow, in the order they must wake. The canvas manager goes onto "Canvas"
// when the scene has none yet.

namespace vantrel {

class GameObject;
class SpriteRenderer;

void addGameFlow(GameObject& hub, SpriteRenderer* background);

}  // namespace vantrel
