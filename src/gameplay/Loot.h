#pragma once
// One loot item on the board: mirrors its row of `loots`, flies to its platform, hides in a
// crate while its row says so. The template ("loot/<level>") brings a child "model", the part
// hidden inside a crate and turned while merging.

#include <cstdint>
#include <optional>

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "gamedata/TypeRow.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class GameObject;
class Platform;

class Loot : public Component {
public:
    static constexpr float kMoveTime = 0.25f;
    // A loot stands this far from its platform's centre: a little up, in front of it.
    static constexpr glm::vec3 kOnPlatform{0.0f, 0.3f, -1.0f};

    Ref<GameObject> _model;  // found by name ("model") when the component wakes
    Ref<GameObject> _crate;

    const ZorvaneRowPtr& row() const { return _row; }
    int32_t id() const;
    // The level (the row's `type`).
    int32_t level() const;
    // The game-data row of its level, or null.
    TypeRowPtr type() const;
    // The platform the row names, or null.
    Platform* platform() const;
    bool inCrate() const;
    bool willBeRemoved() const;
    // Coins a second of this loot (the level's "cps", or the row's own).
    float cps() const;

    // Being dragged by a finger: the platform layout leaves it where the finger holds it.
    bool dragging() const { return _dragging; }
    void setDragging(bool d);

    void setRow(ZorvaneRowPtr row);
    // Brings the object to its platform (taking the next empty one when it has none; no
    // platform free: the loot is deleted). `ease` is accepted and not used.
    void moveToPlatform(bool instantPlacement, bool shake, float speed = kMoveTime, int ease = 0);
    // Stops a running flight to the platform (a drag takes the loot out of it).
    void stopMoving();
    // Opens the crate (through GameplayHooks::openCrate).
    void openCrate();
    // Shows the crate shell over the model, or takes it away.
    void showCrate(bool shut);

    void awake() override;

private:
    ZorvaneRowPtr _row;
    TweenPtr _moveTween;
    bool _dragging = false;
};

}  // namespace vantrel
