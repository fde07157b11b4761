#pragma once
// Scene-side helpers of the game's toolbox (its text and number helpers are core/Helpers.h):
// making objects from templates, layers, bounds, fitting and relating cameras, the safe area,
// the vibration switch and the app-store link. Also the two companions CameraFinder (the
// game's two cameras by name) and ScreenPosition (a point given in many forms, seen from one
// camera and placed in another's space).

#include <map>
#include <memory>
#include <string>
#include <variant>
#include <vector>

#include <glm/glm.hpp>

#include "audio/AudioHelpers.h"
#include "core/Helpers.h"
#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Object.h"
#include "engine/physics/Bounds.h"
#include "engine/anim/Sequence.h"
#include "engine/paint/Sprite.h"
#include "ui/CanvasManager.h"
#include "ui/Haptics.h"

namespace vantrel {

namespace Helpers {

// Whether a resource path names a template: looked up once per path, failures kept too.
inline std::map<std::string, bool> sPrefabs;

// Sprites by resource path, loaded once per path, failures kept too.
inline std::map<std::string, SpritePtr> sPrefabsT;

// Whether `name` names a template (cached).
bool ResourceLoad(const std::string& name);
// The sprite at `name` (cached), or null.
template <class T>
std::shared_ptr<T> ResourceLoad(const std::string& name);
template <>
SpritePtr ResourceLoad<Sprite>(const std::string& name);

// A new object built from the template at `name`, or null after the logs "Cannot locate <name>"
// and the reason.
GameObject* Create(const std::string& name, Transform* parent = nullptr);
// The resource of type T at `name` (sprites are shared, not copied), or null after the same logs.
template <class T>
std::shared_ptr<T> Create(const std::string& name);
template <>
SpritePtr Create<Sprite>(const std::string& name);

// Moves an interface object onto a layer of the main canvas, above everything already there.
void SetCanvasLayer(Transform* t, CanvasManager::Layer layer);
void SetCanvasLayer(GameObject* g, CanvasManager::Layer layer);

void SetLayerRecursively(GameObject* g, int layer);

enum class BoundingMethod { Mesh = 0, Collider = 1, Collider2D = 2 };

// The box around the shapes of the objects (their renderers, 3D colliders or 2D colliders),
// of each object alone or with its descendants. No shape at all gives the empty box at the origin.
::vantrel::Bounds Bounds(const std::vector<GameObject*>& gameObjects, BoundingMethod method, bool includingChildren);

// The half height of an orthographic view centred on the origin that shows `bounds` with the
// given paddings (fractions of the screen), the safe area optionally added to them.
float CalculateOrthoSize(const ::vantrel::Bounds& bounds, bool useSafeArea, float paddingTop, float paddingRight,
                         float paddingBottom, float paddingLeft);

// A point seen by `current` placed where `target` sees the same viewport point: an interface
// element over a world object, or the reverse.
glm::vec3 PositionCameraRelative(glm::vec3 position, const Camera& current, const Camera& target, bool atZero);

// The screen's safe area in pixels (x, y, width, height). Desktop screens have no cut-outs:
// the whole screen.
Rect SafeArea();

// The player's vibration choice ("vibrate" of the default row: 0 or missing = on).
bool VibrateEnabled();
void SetVibrateEnabled(bool enabled);
// Feedback of `type` from the device's haptics, when vibration is on.
void Vibrate(HapticTypes type);

// Opens the app's page in the platform's store; other platforms only log "App Store".
void OpenAppStore();
// The stores' pages; a test may point them elsewhere, and a fresh engine puts them back.
inline constexpr const char* kAppStoreURL = "https://apps.apple.com/us/app/id";
inline constexpr const char* kPlayStoreURL = "https://play.google.com/store/apps/details";
inline std::string sAppStoreURL = kAppStoreURL;
inline std::string sPlayStoreURL = kPlayStoreURL;

}  // namespace Helpers

// The game's two cameras: on "Main Camera" and on "UI Camera", looked up on first read and again
// whenever the kept one has been destroyed.
class CameraFinder {
public:
    static Camera* Main();
    static Camera* UI();

private:
    static inline Ref<Camera> sMain;
    static inline Ref<Camera> sUI;
    static const bool kResets;  // registers the reset of the state above
};

// A point named in one of many ways (see Source), seen by `_currentCam` and converted into
// `_targetCam`'s space.
class ScreenPosition {
public:
    using Ptr = std::shared_ptr<ScreenPosition>;
    // Nothing; an object name or a JSON list of names (the first that exists); a transform or
    // object; a world point; an existing screen position.
    using Source = std::variant<std::monostate, std::string, Transform*, GameObject*, glm::vec3, Ptr>;

    static Ptr Create(const Source& o, Camera* objectCamera = nullptr, Camera* outputSpace = nullptr);

    glm::vec3 position() const;

    bool useDefault() const { return _useDefault; }
    Transform* transform() const { return _object ? _transform : nullptr; }

private:
    void resolveName(const std::string& text);
    glm::vec3 point() const;

    Ref<GameObject> _object;
    Transform* _transform = nullptr;
    glm::vec3 _raw{0.0f};
    bool _useDefault = false;
    Ref<Camera> _currentCam;
    Ref<Camera> _targetCam;
};

}  // namespace vantrel
