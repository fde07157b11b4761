#pragma once
// The waits every step is built from: a delayed callback on the hub's clock, and looking up
// scene objects by name until they all exist.

#include <functional>
#include <string>
#include <vector>

namespace vantrel {

class GameObject;

namespace TutorialWaits {

// How often a step looks again for its objects or its condition, in game seconds.
constexpr float kRetry = 0.1f;

// Runs `then` after `seconds` of game time (the hub's delayed callback).
void After(float seconds, std::function<void()> then);

// Runs `then` with the objects named `names` (in that order) as soon as all exist: at once
// when they do, else looking again every kRetry seconds, for as long as it takes.
void WhenFound(std::vector<std::string> names, std::function<void(const std::vector<GameObject*>&)> then);

// Runs `then` once `condition` holds: checked at once, then every kRetry seconds.
void Until(std::function<bool()> condition, std::function<void()> then);

}  // namespace TutorialWaits

}  // namespace vantrel
