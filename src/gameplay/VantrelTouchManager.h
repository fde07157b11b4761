#pragma once
// The loot under the finger: press a loot, tap it for coins (or to open its crate), drag it
// beyond the threshold and drop it (LootManager::dragged decides what the drop does). Lives on
// the hub's object.

#include <glm/glm.hpp>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "gameplay/BaseTouchManager.h"

namespace vantrel {

class Loot;
class Platform;

class VantrelTouchManager : public BaseTouchManager {
public:
    static constexpr int kPlatformMask = 1 << 9;
    // A dragged loot floats this far in front of the camera.
    static constexpr float kDragDistance = 2.0f;

    Event<Loot&> onLootDragBegin;
    Event<glm::vec2> onLootDrag;
    Event<Loot&> onLootDragEnd;
    Event<Loot&> onLootTap;
    Event<Platform&> onPlatformTap;

    class StateIdle : public MonoState<VantrelTouchManager> {
    public:
        void onFrame() override;

    private:
        Ref<Platform> _pressedEmpty;
    };
    class StatePressLoot : public MonoState<VantrelTouchManager> {
    public:
        void with(Loot& loot);
        void onFrame() override;

    private:
        Ref<Loot> _loot;
    };
    class StateDragLoot : public MonoState<VantrelTouchManager> {
    public:
        void with(Loot& loot);
        void onFrame() override;
        void exit() override;

    private:
        void follow(glm::vec2 screenPos);
        Ref<Loot> _loot;
    };

    // The loot being pressed or dragged, or null.
    Loot* heldLoot() const;

    void awake() override;

private:
    friend class StateIdle;
    friend class StatePressLoot;
    friend class StateDragLoot;
    Ref<Loot> _held;
};

}  // namespace vantrel
