/*
 * Free functions wrap the engine for game code, with two caches that remember what each resource
 * path led to. Camera fitting and conversion work on plain bounds and points. ScreenPosition
 * settles its source once, on creation, but computes the point anew on each read, so it follows a
 * moving object, and it uses PositionCameraRelative to pass from one camera to the other.
 * CameraFinder keeps the cameras it has found until they are destroyed.
 */
#include "ui/SceneHelpers.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "core/Config.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/base/JsonDepth.h"
#include "engine/base/ResetRegistry.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/Resources.h"
#include "engine/ui/RectLayout.h"
#include "gamedata/Settings.h"
#include "store/User.h"
#include "ui/ABAnimation.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
const bool CameraFinder::kResets = ResetRegistry::add("CameraFinder", [] {
    sMain = {};
    sUI = {};
});

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kSceneHelpersResets = ResetRegistry::add("SceneHelpers", [] {
    // Misses are cached as well, so clearing also lets a path that failed before be tried again.
    Helpers::sPrefabs.clear();
    Helpers::sPrefabsT.clear();
    Helpers::sAppStoreURL = Helpers::kAppStoreURL;
    Helpers::sPlayStoreURL = Helpers::kPlayStoreURL;
});

namespace Helpers {

bool ResourceLoad(const std::string& name) {
    auto it = sPrefabs.find(name);
    if (it == sPrefabs.end()) it = sPrefabs.emplace(name, Resources::hasTemplate(name)).first;
    return it->second;
}

template <>
SpritePtr ResourceLoad<Sprite>(const std::string& name) {
    auto it = sPrefabsT.find(name);
    if (it == sPrefabsT.end()) it = sPrefabsT.emplace(name, SpriteLibrary::load(name)).first;
    return it->second;
}

namespace {
void logMissing(const std::string& name, const char* kind) {
    Debug::log("Cannot locate " + name);
    Debug::log(std::string("No ") + kind + " is registered under the resource path \"" + name + "\"");
}
}  // namespace

GameObject* Create(const std::string& name, Transform* parent) {
    // A path cached as missing never reaches instantiate. A null from either step ends in the same
    // log.
    GameObject* g = ResourceLoad(name) ? Resources::instantiate(name, parent) : nullptr;
    if (!g) logMissing(name, "template");
    return g;
}

template <>
SpritePtr Create<Sprite>(const std::string& name) {
    SpritePtr s = ResourceLoad<Sprite>(name);
    if (!s) logMissing(name, "sprite");
    return s;
}

void SetCanvasLayer(Transform* t, CanvasManager::Layer layer) { CanvasManager::SetCanvasLayer(t, layer); }
void SetCanvasLayer(GameObject* g, CanvasManager::Layer layer) {
    if (g) CanvasManager::SetCanvasLayer(&g->transform(), layer);
}

// Sets the object first and then its descendants, depth first. The null test matters only for the
// outermost call.
void SetLayerRecursively(GameObject* g, int layer) {
    if (!g) return;
    g->setLayer(layer);
    for (Transform* child : g->transform().children()) SetLayerRecursively(&child->gameObject(), layer);
}

namespace {

// Appends the bounds of the object's components of type C. An object without one adds nothing, so
// it cannot pull the combined box towards the origin.
template <class C>
void collectBounds(GameObject& g, bool includingChildren, std::vector<::vantrel::Bounds>& out) {
    if (includingChildren) {
        for (C* c : g.getComponentsInChildren<C>()) out.push_back(c->bounds());
    } else if (C* c = g.getComponent<C>()) {
        out.push_back(c->bounds());
    }
}

}  // namespace

::vantrel::Bounds Bounds(const std::vector<GameObject*>& gameObjects, BoundingMethod method, bool includingChildren) {
    std::vector<::vantrel::Bounds> boxes;
    for (GameObject* g : gameObjects) {
        if (!g) continue;
        switch (method) {
            case BoundingMethod::Mesh: collectBounds<Renderer>(*g, includingChildren, boxes); break;
            case BoundingMethod::Collider: collectBounds<Collider>(*g, includingChildren, boxes); break;
            case BoundingMethod::Collider2D: collectBounds<vantrel::Collider2D>(*g, includingChildren, boxes); break;
        }
    }
    // The union is seeded with the first real box. Growing a default box instead would always take
    // in the origin: boxes around x = 10 and x = 12 would give a result reaching back to 0.
    if (boxes.empty()) return {};
    ::vantrel::Bounds b = boxes.front();
    for (size_t i = 1; i < boxes.size(); ++i) b.encapsulate(boxes[i]);
    return b;
}

float CalculateOrthoSize(const ::vantrel::Bounds& bounds, bool useSafeArea, float paddingTop, float paddingRight,
                         float paddingBottom, float paddingLeft) {
    glm::vec2 screen = glm::vec2(Engine::instance().screenSize());
    // Both sizes are used as divisors below, so a screen without an area gives 0.
    if (screen.x <= 0 || screen.y <= 0) return 0.0f;
    if (useSafeArea) {
        // Pixel insets become fractions of the screen, the unit of the paddings: 50 pixels at the
        // left of a 1000 pixel screen add 0.05. While SafeArea() returns the whole screen, each of
        // these terms is zero.
        Rect s = SafeArea();
        paddingLeft += s.x / screen.x;
        paddingRight += (screen.x - s.width - s.x) / screen.x;
        paddingBottom += (screen.y - s.height - s.y) / screen.y;
        paddingTop += s.y / screen.y;
    }
    glm::vec3 c = bounds.center, e = bounds.extents;
    // The view is centred on the origin, so what counts is the distance of the farther edge, not
    // the size of the box. With centre y 1 and extent 3 the edges are at 4 and -2 and the result
    // is 4; a top padding of 0.1 makes it 4.4.
    float vertical = std::max(std::abs((paddingTop + 1) * (c.y + e.y)), std::abs((paddingBottom + 1) * (c.y - e.y)));
    float horizontal = std::max(std::abs((paddingRight + 1) * (c.x + e.x)), std::abs((paddingLeft + 1) * (c.x - e.x)));
    // The half width is turned into the half height that shows it: 3 on a 1080 x 1920 screen needs
    // 3 * 1920 / 1080 = 5.33. The larger need wins, so both directions fit.
    return std::max(vertical, horizontal * screen.y / screen.x);
}

glm::vec3 PositionCameraRelative(glm::vec3 position, const Camera& current, const Camera& target, bool atZero) {
    glm::vec3 c = current.transform().position();
    glm::vec3 p(position.x, position.y, atZero ? 0.0f : position.z - c.z);
    // Viewport coordinates are the common ground: they are relative to each camera's own view, so
    // the cameras may differ in place and size.
    return target.viewportToWorldPoint(current.worldToViewportPoint(p));
}

Rect SafeArea() {
    glm::ivec2 s = Engine::instance().screenSize();
    return Rect{0.0f, 0.0f, float(s.x), float(s.y)};
}

bool VibrateEnabled() {
    User* me = Game::Me();
    // Without a user vibration counts as on. The stored value is inverted: 1 means off.
    return !me || me->get<int32_t>("vibrate") == 0;
}

void SetVibrateEnabled(bool enabled) {
    User* me = Game::Me();
    if (!me) return;
    // Without a user or a default row the choice is not stored.
    if (auto row = me->defaultRow()) row->set("vibrate", enabled ? 0 : 1);
}

void Vibrate(HapticTypes type) {
    if (VibrateEnabled()) Haptics::current().play(type);
}

namespace {

// Keeps letters, digits and - _ . ~ and writes each other byte as % and two hex digits, so a space
// becomes %20. The loop variable is unsigned because a negative char would be invalid for isalnum
// and would index outside the hex table.
std::string percentEncode(std::string_view s) {
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char ch : s) {
        if (std::isalnum(ch) || ch == '-' || ch == '_' || ch == '.' || ch == '~') {
            out += static_cast<char>(ch);
        } else {
            out += '%';
            out += hex[ch >> 4];
            out += hex[ch & 15];
        }
    }
    return out;
}

}  // namespace

void OpenAppStore() {
    switch (Application::platform()) {
        case RuntimePlatform::IPhonePlayer: {
            // The id comes from game data, which the server can change: a store id is digits only.
            const std::string& id = Settings::AppStoreId;
            // all_of is true for an empty range, so the empty id needs its own test.
            if (id.empty() || !std::all_of(id.begin(), id.end(), [](unsigned char ch) { return std::isdigit(ch); })) {
                Debug::logError("AppStoreId is not a store id: \"" + id + "\"");
                return;
            }
            Application::openURL(sAppStoreURL + id + "?mt=8");
            break;
        }
        case RuntimePlatform::Android:
            Application::openURL(sPlayStoreURL + "?id=" + percentEncode(Config::AppBundleId));
            break;
        default: Debug::log("App Store"); break;
    }
}

}  // namespace Helpers

// ---- CameraFinder --------------------------------------------------------------------------

namespace {
Camera* cameraOn(const char* name) {
    GameObject* g = Engine::instance().scene().find(name);
    return g ? g->getComponent<Camera>() : nullptr;
}
}  // namespace

// A failed lookup is not remembered: while the camera is missing, each call searches the scene
// again.
Camera* CameraFinder::Main() {
    if (!sMain) sMain = cameraOn("Main Camera");
    return sMain.get();
}

Camera* CameraFinder::UI() {
    if (!sUI) sUI = cameraOn("UI Camera");
    return sUI.get();
}

// ---- ScreenPosition ------------------------------------------------------------------------

ScreenPosition::Ptr ScreenPosition::Create(const Source& o, Camera* objectCamera, Camera* outputSpace) {
    // An existing position is returned as it is and shared, so the cameras passed along with it
    // are ignored. A null one falls through to the default below.
    if (auto* existing = std::get_if<Ptr>(&o))
        if (*existing) return *existing;
    auto sp = std::make_shared<ScreenPosition>();
    sp->_currentCam = objectCamera;
    sp->_targetCam = outputSpace;
    if (auto* text = std::get_if<std::string>(&o)) {
        sp->resolveName(*text);
    } else if (auto* t = std::get_if<Transform*>(&o); t && *t) {
        sp->_object = &(*t)->gameObject();
        sp->_transform = *t;
    } else if (auto* g = std::get_if<GameObject*>(&o); g && *g) {
        sp->_object = *g;
        sp->_transform = &(*g)->transform();
    } else if (auto* v = std::get_if<glm::vec3>(&o)) {
        sp->_raw = *v;
    } else {
        // An empty source, a null transform, a null object and a null position all end here.
        sp->_useDefault = true;
    }
    return sp;
}

void ScreenPosition::resolveName(const std::string& text) {
    std::vector<std::string> names;
    if (!text.empty() && text.front() == '[') {
        // Names from game data: a list that is not JSON, or nests too deep, names nothing.
        auto list = json::parseOutside<Value>(text);
        // Entries that are not strings become empty names, which the loop below skips: ["A", 3,
        // "B"] tries A and then B.
        if (list && list->is_array())
            for (auto& entry : *list) names.push_back(entry.is_string() ? entry.get<std::string>() : std::string());
    } else {
        names.push_back(text);
    }
    for (auto& n : names) {
        if (n.empty()) continue;
        if (GameObject* g = Engine::instance().scene().find(n)) {
            _object = g;
            _transform = &g->transform();
            return;
        }
    }
    // None of the names exists in the scene now. The choice is final: the names are not kept for a
    // later try.
    _useDefault = true;
}

namespace {

GameObject* firstFallback() {
    for (const std::string& n : ABAnimation::DefaultFallbackLocation)
        if (GameObject* g = Engine::instance().scene().find(n)) return g;
    return nullptr;
}

}  // namespace

glm::vec3 ScreenPosition::point() const {
    if (_useDefault) {
        // The fallback is searched for on each read, so one that appears later is picked up. With
        // none the point is the origin.
        GameObject* g = firstFallback();
        return g ? g->transform().position() : glm::vec3(0.0f);
    }
    // This must come before the object test. _transform is a plain pointer that stays set after
    // the object is destroyed, so null here means a world point was given, while a set pointer
    // with an empty _object means the object is gone.
    if (!_transform) return _raw;
    if (!_object) return glm::vec3(0.0f);  // the object has been destroyed since
    if (auto* r = _object->rectTransform()) {
        Rect rect = RectLayout::rect(*r);
        // Interface elements are represented by the middle of their rectangle, not by their pivot:
        // x -20 with width 200 gives a local x of 80.
        return r->transformPoint(glm::vec3(rect.x + rect.width * 0.5f, rect.y + rect.height * 0.5f, 0.0f));
    }
    return _transform->position();
}

glm::vec3 ScreenPosition::position() const {
    glm::vec3 p = point();
    Camera* target = _targetCam.get();
    if (!target) return p;
    Camera* current = _currentCam.get();
    // Without a source camera the point is taken as screen coordinates, not as a world position.
    if (!current) return target->screenToWorldPoint(p);
    return Helpers::PositionCameraRelative(p, *current, *target, true);
}

}  // namespace vantrel
