#pragma once
// Shows a drag from one object to another, each seen through its own camera: a ghost of the
// dragged item, with the pointer riding it, slides from the first to the second again and
// again until the condition holds (the player has made the drag themselves).

#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"
#include "tutorial/ITutorialStep.h"
#include "tutorial/WaitForBool.h"

namespace vantrel {

class Camera;
class GameObject;
class Sequence;

class DragonatorWorld : public ITutorialStep, public std::enable_shared_from_this<DragonatorWorld> {
public:
    // The pointer glides onto the ghost at this speed, in interface units per second.
    static constexpr float kPointerSpeed = 150.0f;
    static constexpr float kWaitBefore = 1.0f;  // the ghost rests on the first object
    static constexpr float kWaitAfter = 2.0f;   // and on the second

    DragonatorWorld(std::string pointerPrefab, std::string target1, Camera* target1Camera, std::string target2,
                    Camera* target2Camera, std::string ghostPrefab, std::shared_ptr<WaitForBool> waitForBool,
                    bool clearPointer, float speedFactor);

    void play(std::function<void()> callback) override;

    // How long the ghost takes from one end to the other: speedFactor x the 2D distance / 5.
    static float DragSeconds(glm::vec3 p1, glm::vec3 p2, float speedFactor);
    // One round of the animation: the rest before, the drag, the rest after.
    static float LoopSeconds(glm::vec3 p1, glm::vec3 p2, float speedFactor) {
        return kWaitBefore + DragSeconds(p1, p2, speedFactor) + kWaitAfter;
    }
    GameObject* ghost() const { return _ghost.get(); }
    glm::vec3 p1() const { return _p1; }
    glm::vec3 p2() const { return _p2; }

private:
    void begin(GameObject* target1, GameObject* target2);
    void startLoop();
    void finish();

    std::string _pointerPrefab;
    std::string _target1;
    Ref<Camera> _target1Camera;
    std::string _target2;
    Ref<Camera> _target2Camera;
    std::string _ghostPrefab;
    std::shared_ptr<WaitForBool> _waitForBool;
    bool _clearPointer;
    float _speedFactor;
    std::function<void()> _callback;
    Ref<GameObject> _target1Object;
    Ref<GameObject> _target2Object;
    Ref<GameObject> _pointer;
    Ref<GameObject> _ghost;
    glm::vec3 _p1{0.0f};
    glm::vec3 _p2{0.0f};
    std::shared_ptr<Sequence> _s;
};

}  // namespace vantrel
