#pragma once
// The grid of platforms: creates the starting platform rows, builds one object per row, lays
// them out in a grid that fits the screen (again whenever the screen changes size), adds
// platforms, turns ordinary ones into grass, and finds empty ones. Lives on the hub's object.

#include <functional>
#include <vector>

#include <glm/glm.hpp>

#include "core/MonoStateMachine.h"
#include "engine/anim/Tween.h"
#include "engine/base/Event.h"
#include "engine/physics/Bounds.h"
#include "engine/scene/Object.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class Platform;

// Where the grid puts its platforms (pure layout, no scene).
struct PlatformGrid {
    int cols = 0;
    int rows = 0;
    std::vector<glm::vec3> positions;  // list order
};

class PlatformManager : public MonoStateMachine {
public:
    static constexpr float kCameraFitDelay = 0.51f;
    static constexpr float kCameraFitTime = 0.25f;
    static constexpr float kMinOrthoSize = 5.0f;
    // A wide screen lets the board grow into its height: it may come this much closer.
    static constexpr float kMinOrthoSizeLandscape = 2.0f;
    // The trash can's reach from its centre (its badge), and the air it keeps to platforms.
    static constexpr float kTrashRadius = 0.7f;
    static constexpr float kTrashClearance = 0.3f;

    // The platforms were laid out again (a new platform, a grass conversion, a new screen size).
    Event<> onArranged;

    class StateWaiting : public MonoState<PlatformManager> {};
    class StateLoading : public MonoState<PlatformManager> {
    public:
        void with(std::function<void()> callback);
        void exit() override;

    private:
        std::function<void()> _callback;
        EventHandle _resized;
    };

    // Builds the platforms, then calls `callback`; only from StateWaiting (otherwise nothing
    // happens and the callback is never called).
    void load(std::function<void()> callback);

    // Every live platform, in creation order (a grass conversion keeps the place).
    std::vector<Platform*> platforms() const;
    int platformCount() const { return static_cast<int>(_platformList.size()); }
    // Grass platforms (type 2) that hold loot, in list order.
    std::vector<Platform*> grassesFilled() const;
    Platform* getById(int32_t platformId) const;
    // Adds a platform of the type and lays the grid out again; the new platform or null.
    Platform* givePlatform(int32_t type);
    // Turns the first ordinary platform (type 1, row-set order) into grass; false when none.
    bool giveGrass();
    // A random platform without loot, or null.
    Platform* randomEmptyPlatform() const;
    // The first platform without loot in list order, or null.
    Platform* nextEmtyPlatofmr() const;
    // Lays out every platform and refits the camera.
    void arrangePlatforms();

    // The grid for n platforms on a screen of this size, with this gap between centres.
    static PlatformGrid Layout(int n, glm::ivec2 screen, float gap);
    // Where the trash can stands for a board with these bounds, clear of every platform by
    // kTrashClearance: diagonally beyond the top-right corner on a tall screen, beside the top
    // row on the left on a wide one (the right side holds the buy button).
    static glm::vec3 TrashSpot(const Bounds& board, bool landscape);
    // The platforms' bounds in the world (their colliders); empty bounds without platforms.
    Bounds boardBounds() const;
    // The trash can's place for the board as it stands on this screen.
    glm::vec3 trashSpot() const;

    void awake() override;

private:
    Platform* build(ZorvaneRowPtr row);
    void fitCamera();

    std::vector<Ref<Platform>> _platformList;
    TweenPtr _cameraTween;
};

}  // namespace vantrel
