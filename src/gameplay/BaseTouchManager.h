#pragma once
// Turns the raw touches or mouse of each frame into one tracked Touch (the finger, or the
// left mouse button, that is down now), measures pinches and the scroll wheel, and casts rays
// into the world under the touch.
//
// Touch mode runs whenever the platform reports fingers; otherwise the mouse stands in for
// the finger (desktop). A pinch (two fingers) freezes the current touch, so a second finger
// never moves what the first one holds. A touch that the system takes away (the window loses
// focus, the touch is cancelled) ends as cancelled: its owner treats the release as a drop on
// nothing. After a cancel, a new touch needs a fresh press.

#include <memory>
#include <vector>

#include <glm/glm.hpp>

#include "core/MonoStateMachine.h"
#include "engine/physics/Physics.h"

namespace vantrel {

class Camera;

class BaseTouchManager : public MonoStateMachine {
public:
    enum class TouchType { Tap = 0, Drag = 1 };

    class Touch {
    public:
        Touch(glm::vec2 position, int fingerId = -1);
        void UpdateTouch(float increment, glm::vec2 position);

        float duration() const { return _touchTime; }
        glm::vec2 origin() const { return _touchOrigin; }
        glm::vec2 position() const { return _touchPosition; }
        glm::vec2 previousPosition() const { return _touchPositionPrev; }
        TouchType type() const { return _touchType; }
        float distance() const { return _distance; }
        glm::vec2 delta() const { return _touchPosition - _touchOrigin; }
        glm::vec2 updateDelta() const { return _touchPosition - _touchPositionPrev; }
        glm::vec2 updateDeltaInches() const;
        float movementSpeed() const { return _touchTime > 0 ? _distance / _touchTime : 0.0f; }
        int fingerId() const { return _fingerId; }
        // Ended by the system rather than by a release (focus loss, a cancelled touch), or
        // released outside the screen.
        bool cancelled() const { return _cancelled; }
        void cancel() { _cancelled = true; }

    private:
        float _touchTime = 0.0f;
        glm::vec2 _touchOrigin;
        glm::vec2 _touchPosition;
        glm::vec2 _touchPositionPrev;
        TouchType _touchType = TouchType::Tap;
        float _distance = 0.0f;
        int _fingerId = -1;
        bool _cancelled = false;
    };
    using TouchPtr = std::shared_ptr<Touch>;

    // Whether the pointer (the mouse, or any current touch) is over an interface element.
    static bool IsPointerOverUI();

    const TouchPtr& currentTouch() const { return _currentTouch; }
    const TouchPtr& lastTouch() const { return _lastTouch; }
    float zoomSpeed() const { return _zoomSpeed; }
    glm::vec3 zoomLocation() const { return _zoomLocation; }

    // The nearest hit under the touch (the current one when null): every layer without a
    // length limit for mask -1, else at most 1000 units on the mask's layers. Empty over the
    // interface.
    RaycastHit raycast(const Touch* touch = nullptr, int layerMask = -1) const;
    // Every hit under the touch (the current one when null) seen by `cam` (the main camera
    // when null), in the order the physics query gives them. Empty over the interface, and
    // for a cancelled touch.
    std::vector<RaycastHit> raycastAll(const Touch* touch = nullptr, Camera* cam = nullptr) const;
    std::vector<RaycastHit> raycastAllZoomLocation() const;

    void update() override;
    void onApplicationFocus(bool focused) override;
    void onApplicationPause(bool paused) override;

protected:
    // The per-frame input step, run before the current state's frame.
    void service();
    // Ends the current touch as cancelled.
    void cancelTouch();

private:
    void serviceTouches();
    void serviceMouse();
    void endTouch();
    static bool onScreen(glm::vec2 p);

    TouchPtr _currentTouch;
    TouchPtr _lastTouch;
    float _zoomSpeed = 0.0f;
    glm::vec3 _zoomLocation{0.0f};
    bool _waitForRelease = false;
};

}  // namespace vantrel
