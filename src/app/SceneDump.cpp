#include "app/SceneDump.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <optional>

#include "engine/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Collider2D.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/text/TextMarkup.h"
#include "engine/text/TextMesh.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "tutorial/TutorialArrow.h"
#include "tutorial/TutorialGhost.h"

namespace vantrel {

namespace {

// Screen pixels (origin bottom-left) of a set of points, as a window rectangle (origin top-left).
struct ScreenBox {
    glm::vec2 lo{INFINITY}, hi{-INFINITY};
    void add(glm::vec2 p) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    Value toRect() const {
        float screenHeight = static_cast<float>(Engine::instance().screenSize().y);
        auto r = [](float v) { return std::round(static_cast<double>(v) * 10.0) / 10.0; };
        return Value::array({r(lo.x), r(screenHeight - hi.y), r(hi.x - lo.x), r(hi.y - lo.y)});
    }
};

std::optional<Value> interfaceRect(RectTransform& rt) {
    auto* canvas = rt.gameObject().getComponentInParent<Canvas>();
    if (!canvas) return std::nullopt;
    Camera* camera = canvas->eventCamera();
    glm::vec3 corners[4];
    RectLayout::worldCorners(rt, corners);
    ScreenBox box;
    for (glm::vec3 c : corners) box.add(RectLayout::worldToScreenPoint(camera, c));
    return box.toRect();
}

// Where a text's laid-out lines sit (window rectangle), and whether they all fit its box
// (nothing truncated, no line wider than the box).
std::optional<Value> textBlock(Text& text, bool& fits) {
    auto* canvas = text.gameObject().getComponentInParent<Canvas>();
    if (!canvas || text.text.empty()) return std::nullopt;
    const TextLayoutResult& laid = text.layout();
    fits = laid.fits;
    Camera* camera = canvas->eventCamera();
    glm::mat4 world = text.transform().worldMatrix();
    ScreenBox box;
    for (glm::vec2 corner : {laid.min, laid.max, glm::vec2(laid.min.x, laid.max.y), glm::vec2(laid.max.x, laid.min.y)})
        box.add(RectLayout::worldToScreenPoint(camera, glm::vec3(world * glm::vec4(corner, 0.0f, 1.0f))));
    return box.toRect();
}

// The camera that draws objects of `layer`: the main camera when it does, else the first that does.
Camera* cameraFor(int layer) {
    uint32_t bit = 1u << (layer & 31);
    Camera* main = Camera::main();
    if (main && (main->cullingMask & bit)) return main;
    for (Camera* c : Camera::allCameras())
        if (c->cullingMask & bit) return c;
    return nullptr;
}

std::optional<Bounds> worldBounds(GameObject& go) {
    if (auto* r = go.getComponent<Renderer>()) return r->bounds();
    if (auto* c = go.getComponent<Collider>()) return c->bounds();
    if (auto* c = go.getComponent<Collider2D>()) return c->bounds();
    return std::nullopt;
}

std::optional<Value> worldRect(GameObject& go) {
    std::optional<Bounds> b = worldBounds(go);
    Camera* camera = cameraFor(go.layer());
    if (!b || !camera) return std::nullopt;
    ScreenBox box;
    glm::vec3 lo = b->min(), hi = b->max();
    for (int i = 0; i < 8; ++i) {
        glm::vec3 corner{(i & 1) ? hi.x : lo.x, (i & 2) ? hi.y : lo.y, (i & 4) ? hi.z : lo.z};
        box.add(glm::vec2(camera->worldToScreenPoint(corner)));
    }
    return box.toRect();
}

std::optional<std::string> shownText(GameObject& go) {
    if (auto* t = go.getComponent<Text>()) return t->supportRichText ? TextMarkup::plainText(t->text) : t->text;
    if (auto* t = go.getComponent<TextMesh>()) return TextMarkup::plainText(t->text);
    return std::nullopt;
}

bool listed(GameObject& go) {
    return go.rectTransform() || go.getComponent<Renderer>() || go.getComponent<Collider>() ||
           go.getComponent<Collider2D>() || go.getComponent<Text>();
}

// What the tutorial's pointer points at and which drag its ghost shows, by object name.
void addTutorialMarks(GameObject& go, Value& entry) {
    if (auto* arrow = go.getComponent<TutorialArrow>())
        if (std::string target = arrow->targetName(); !target.empty()) entry["target"] = target;
    if (auto* ghost = go.getComponent<TutorialGhost>()) {
        entry["from"] = ghost->from;
        entry["to"] = ghost->to;
    }
}

}  // namespace

Value dumpScene(Scene& scene) {
    Canvas::forceUpdateCanvases();
    Value out = Value::array();
    for (const auto& owned : scene.objects()) {
        GameObject& go = *owned;
        if (!go.activeInHierarchy() || go.destroyPending() || !listed(go)) continue;
        std::optional<Value> rect = go.rectTransform() ? interfaceRect(*go.rectTransform()) : worldRect(go);
        std::optional<std::string> text = shownText(go);
        Value entry = Value::object();
        entry["path"] = go.transform().path();
        entry["name"] = go.name();
        entry["rect"] = rect ? *rect : Value();
        entry["text"] = text ? Value(*text) : Value();
        // A faded-out element is still active; its groups' opacity tells whether it shows.
        if (go.rectTransform()) entry["alpha"] = std::round(CanvasGroup::groupAlpha(go.transform()) * 100.0) / 100.0;
        if (auto* t = go.getComponent<Text>()) {
            bool fits = true;
            if (std::optional<Value> block = textBlock(*t, fits)) {
                entry["textRect"] = *block;
                entry["fits"] = fits;
            }
        }
        addTutorialMarks(go, entry);
        out.push_back(std::move(entry));
    }
    return out;
}

std::string sceneDumpText(Scene& scene) { return dumpScene(scene).dump(1) + "\n"; }

bool writeSceneDump(Scene& scene, const std::string& file, std::string* error) {
    return writeSceneDumpText(sceneDumpText(scene), file, error);
}

bool writeSceneDumpText(const std::string& text, const std::string& file, std::string* error) {
    // Replaced by a rename, so a reader sees a whole dump; not flushed to disk, since a dump
    // written every fraction of a second must not stall the frame it is taken in.
    std::string tmp = file + ".tmp";
    {
        std::ofstream out(tmp, std::ios::binary | std::ios::trunc);
        out << text;
        if (!out.flush()) {
            if (error) *error = "cannot write " + tmp;
            return false;
        }
    }
    std::error_code ec;
    std::filesystem::rename(tmp, file, ec);
    if (ec && error) *error = "cannot replace " + file + ": " + ec.message();
    return !ec;
}

}  // namespace vantrel
