/*
 * Reduces each frame's fingers or mouse to one current touch, a pinch or scroll speed, and rays
 * cast from them. update runs service first, which picks finger or mouse handling; both create,
 * move and finally end the current touch. An ended or cancelled touch moves to _lastTouch, where
 * its owner can still read its last position and whether it was cancelled. After a cancel,
 * _waitForRelease holds back new touches until everything is let go.
 */
#include "gameplay/BaseTouchManager.h"

#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/platform/Input.h"
#include "engine/render/Camera.h"
#include "engine/ui/EventSystem.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

namespace {
constexpr float kTapSlop = 0.1f;  // pixels a touch may stray and still be a tap
constexpr float kRayLength = 1000.0f;

bool fingerDown(const vantrel::Touch& t) { return t.phase != TouchPhase::Ended && t.phase != TouchPhase::Canceled; }
}  // namespace

BaseTouchManager::Touch::Touch(glm::vec2 position, int fingerId)
    : _touchOrigin(position), _touchPosition(position), _touchPositionPrev(position), _fingerId(fingerId) {}

// The order matters: the step length is added to _distance before the old position is overwritten.
// Drag is final. A touch starting at (10, 10) that reaches (10, 11) is a Drag and stays one even
// if it returns to its origin.
void BaseTouchManager::Touch::UpdateTouch(float increment, glm::vec2 position) {
    _touchTime += increment;
    _distance += glm::length(position - _touchPosition);
    _touchPositionPrev = _touchPosition;
    _touchPosition = position;
    if (_touchType == TouchType::Tap && glm::length(position - _touchOrigin) > kTapSlop) _touchType = TouchType::Drag;
}

// Falls back to plain pixels when the platform gives no dpi, so the unit of the result depends on
// the device.
glm::vec2 BaseTouchManager::Touch::updateDeltaInches() const {
    float dpi = Engine::instance().dpi();
    return dpi > 0 ? updateDelta() / dpi : updateDelta();
}

bool BaseTouchManager::IsPointerOverUI() {
    if (EventSystem::isPointerOverUI()) return true;
    for (const vantrel::Touch& t : Input::touches())
        if (EventSystem::isPointerOverUI(t.fingerId)) return true;
    return false;
}

bool BaseTouchManager::onScreen(glm::vec2 p) {
    glm::ivec2 s = Engine::instance().screenSize();
    return p.x >= 0 && p.y >= 0 && p.x < static_cast<float>(s.x) && p.y < static_cast<float>(s.y);
}

// Input comes first so that the current state's frame already sees this frame's touch.
void BaseTouchManager::update() {
    service();
    MonoStateMachine::update();
}

void BaseTouchManager::onApplicationFocus(bool focused) {
    if (!focused) cancelTouch();
}

void BaseTouchManager::onApplicationPause(bool paused) {
    if (paused) cancelTouch();
}

void BaseTouchManager::service() {
    // Cleared every frame, so a pinch or scroll step is reported for one frame only.
    _zoomSpeed = 0.0f;
    Engine& engine = Engine::instance();
    if (!engine.focused() || engine.paused()) {
        cancelTouch();
        return;
    }
    // A finger touch still being tracked keeps finger mode on even when the touch list is empty.
    // serviceTouches then finds its finger gone and cancels it, instead of the mouse code taking
    // it over.
    bool fingers = Input::touchCount() > 0 || (_currentTouch && _currentTouch->fingerId() >= 0);
    if (fingers) serviceTouches();
    else serviceMouse();
}

void BaseTouchManager::serviceTouches() {
    const auto& touches = Input::touches();
    int down = 0;
    for (const vantrel::Touch& t : touches) down += fingerDown(t) ? 1 : 0;
    if (_waitForRelease) {
        if (down == 0) _waitForRelease = false;
        return;
    }
    if (_currentTouch) {
        // The finger that started the touch ends it; another finger never takes over.
        const vantrel::Touch* mine = nullptr;
        for (const vantrel::Touch& t : touches)
            if (t.fingerId == _currentTouch->fingerId()) mine = &t;
        if (!mine || mine->phase == TouchPhase::Canceled) {
            cancelTouch();
            return;
        }
        if (mine->phase == TouchPhase::Ended) {
            // The final position is taken in before ending, because the release point decides
            // where the drop lands and whether it was on screen.
            _currentTouch->UpdateTouch(static_cast<float>(Time::deltaTime()), mine->position);
            endTouch();
            return;
        }
    }
    if (down == 0) {
        _zoomLocation = glm::vec3(0.0f);
        endTouch();
        return;
    }
    if (down >= 2) {
        // A pinch: measured, and the current touch stays where it is.
        std::vector<const vantrel::Touch*> two;
        for (const vantrel::Touch& t : touches)
            if (fingerDown(t) && two.size() < 2) two.push_back(&t);
        glm::vec2 p0 = two[0]->position, p1 = two[1]->position;
        glm::vec2 d0 = two[0]->deltaPosition, d1 = two[1]->deltaPosition;
        // The finger distance now minus the distance a frame ago. Fingers at x 0 and 100 that were
        // at 10 and 90 give 100 - 80 = 20: positive when spreading, negative when closing.
        _zoomSpeed = glm::length(p0 - p1) - glm::length((p0 - d0) - (p1 - d1));
        // The midpoint is fixed on the first frame of the pinch and kept until fewer than two
        // fingers are down; zero stands for not set yet.
        if (_zoomLocation == glm::vec3(0.0f)) _zoomLocation = glm::vec3((p0 + p1) * 0.5f, 0.0f);
        return;
    }
    _zoomLocation = glm::vec3(0.0f);
    const vantrel::Touch* first = nullptr;
    for (const vantrel::Touch& t : touches)
        if (fingerDown(t)) {
            first = &t;
            break;
        }
    // With a current touch, its own finger is known to be down here and is the only one, so
    // `first` is that finger.
    if (_currentTouch) {
        _currentTouch->UpdateTouch(static_cast<float>(Time::deltaTime()), first->position);
    } else {
        _currentTouch = std::make_shared<Touch>(first->position, first->fingerId);
    }
}

void BaseTouchManager::serviceMouse() {
    glm::vec2 scroll = Input::mouseScrollDelta();
    if (scroll.y != 0.0f) _zoomSpeed = scroll.y;
    bool held = Input::getMouseButton(0);
    if (_waitForRelease) {
        if (!held) _waitForRelease = false;
        return;
    }
    glm::vec2 p = Input::mousePosition();
    if (!held) {
        // The release point is where the drop lands.
        if (_currentTouch) _currentTouch->UpdateTouch(static_cast<float>(Time::deltaTime()), p);
        endTouch();
        return;
    }
    if (_currentTouch) _currentTouch->UpdateTouch(static_cast<float>(Time::deltaTime()), p);
    else _currentTouch = std::make_shared<Touch>(p);
}

void BaseTouchManager::endTouch() {
    if (!_currentTouch) return;
    // Released outside the window: a drop on nothing.
    if (!onScreen(_currentTouch->position())) _currentTouch->cancel();
    _lastTouch = std::move(_currentTouch);
    _currentTouch = nullptr;
}

// Also called on each frame without focus, with or without a current touch, so _waitForRelease
// follows what is held right up to the return of focus.
void BaseTouchManager::cancelTouch() {
    if (_currentTouch) {
        _currentTouch->cancel();
        _lastTouch = std::move(_currentTouch);
        _currentTouch = nullptr;
    }
    // Whatever is still held was pressed before; a new touch needs a new press.
    _waitForRelease = Input::getMouseButton(0) || Input::touchCount() > 0;
}

// The interface test looks at the pointers as they are now, not at the position of the touch
// passed in.
RaycastHit BaseTouchManager::raycast(const Touch* touch, int layerMask) const {
    if (IsPointerOverUI()) return {};
    if (!touch) touch = _currentTouch.get();
    Camera* cam = CameraFinder::Main();
    if (!touch || !cam) return {};
    Ray ray = cam->screenPointToRay(glm::vec3(touch->position(), 0.0f));
    if (layerMask == -1) return Physics::raycast(ray, Physics::Infinity, Physics::AllLayers);
    return Physics::raycast(ray, kRayLength, layerMask);
}

std::vector<RaycastHit> BaseTouchManager::raycastAll(const Touch* touch, Camera* cam) const {
    if (IsPointerOverUI()) return {};
    if (!touch) touch = _currentTouch.get();
    if (!cam) cam = CameraFinder::Main();
    if (!touch || !cam || touch->cancelled()) return {};
    return Physics::raycastAll(cam->screenPointToRay(glm::vec3(touch->position(), 0.0f)));
}

std::vector<RaycastHit> BaseTouchManager::raycastAllZoomLocation() const {
    if (IsPointerOverUI()) return {};
    Camera* cam = CameraFinder::Main();
    if (!cam) return {};
    glm::vec3 at = Input::touchCount() > 0 ? _zoomLocation : glm::vec3(Input::mousePosition(), 0.0f);
    return Physics::raycastAll(cam->screenPointToRay(at));
}

}  // namespace vantrel
