/*
 * On awake the manager registers itself, finds the root canvas, picks how it scales and builds the
 * layer canvases under it. The static accessors go through the registered manager and give null
 * while there is none. SetCanvasLayer then reparents an object under a layer canvas and renumbers
 * its canvases and particle renderers from the layer's child count.
 */
#include "ui/CanvasManager.h"

#include "engine/Engine.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
const bool CanvasManager::kResets = ResetRegistry::add("CanvasManager", [] {
    sSingleton = {};
});

const char* CanvasManager::layerName(Layer layer) {
    switch (layer) {
        case Layer::BottomMost: return "BottomMost";
        case Layer::UI: return "UI";
        case Layer::Modal: return "Modal";
        case Layer::TopMost: return "TopMost";
    }
    return "UI";
}

Canvas* CanvasManager::Layers(Layer layer) {
    CanvasManager* m = Singleton();
    auto i = static_cast<size_t>(layer);
    // The bounds test covers a Layer cast from an out-of-range number. The entry itself is null
    // until makeLayers has filled it.
    return m && i < m->_layers.size() ? m->_layers[i].get() : nullptr;
}

Canvas* CanvasManager::RootCanvas() {
    CanvasManager* m = Singleton();
    return m ? m->_rootCanvas.get() : nullptr;
}

void CanvasManager::awake() {
    sSingleton = this;
    GameObject* root = scene().find("Canvas");
    _rootCanvas = root ? root->getComponent<Canvas>() : nullptr;
    if (!_rootCanvas) {
        Debug::logError("CanvasManager: the scene has no object \"Canvas\" with a canvas");
        return;
    }
    fitScreen();
    makeLayers();
}

void CanvasManager::onDestroy() {
    // A manager that registered later stays registered when an older one is destroyed.
    if (sSingleton.get() == this) sSingleton.reset();
}

// Screens narrower than 9:16 match the width, the others the height.
void CanvasManager::fitScreen() {
    auto* scaler = _rootCanvas->getComponent<CanvasScaler>();
    if (!scaler) return;
    glm::vec2 screen(Engine::instance().screenSize());
    // 1080 x 2400 gives 0.45 and matches the width; 1080 x 1920 gives exactly 0.5625 and matches
    // the height. A zero height skips the division and also matches the height.
    scaler->matchWidthOrHeight = screen.y > 0 && screen.x / screen.y < 0.5625f ? 0.0f : 1.0f;
}

void CanvasManager::makeLayers() {
    Transform& root = _rootCanvas->transform();
    for (int i = 0; i < kLayerCount; ++i) {
        const char* name = layerName(static_cast<Layer>(i));
        GameObject* g = scene().createUIObject(name, &root);
        auto* canvas = g->addComponent<Canvas>();
        RectLayout::stretch(*g->rectTransform());
        g->setLayer(_rootCanvas->gameObject().layer());
        glm::vec3 p = g->transform().localPosition();
        // The layers sit at z 0, -1000, -2000 and -3000, in enum order.
        g->transform().setLocalPosition({p.x, p.y, -1000.0f * float(i)});
        canvas->overrideSorting = true;
        canvas->setSortingLayerName(name);
        _layers[static_cast<size_t>(i)] = canvas;
    }
}

void CanvasManager::SetCanvasLayer(Transform* t, Layer layer) {
    Canvas* L = Layers(layer);
    if (!t) return;
    if (!L) {
        Debug::logError(std::string("SetCanvasLayer: there is no layer canvas ") + layerName(layer));
        return;
    }
    GameObject& g = t->gameObject();
    // Reparenting comes before the count below, so the object counts itself. As the third child it
    // gets k = 3 * 100 + 100 = 400.
    t->setParent(&L->transform(), false);
    int k = L->transform().childCount() * 100 + 100;

    auto* own = g.getComponent<Canvas>();
    if (!own) own = g.addComponent<Canvas>();
    own->overrideSorting = true;
    own->sortingLayerID = L->sortingLayerID;
    own->sortingOrder = k;
    if (!g.getComponent<GraphicRaycaster>()) g.addComponent<GraphicRaycaster>();

    // The object's own canvas is in this list too, which is how its order doubles: with k = 400 it
    // goes from 400 to 800, while a nested canvas at 5 goes to 405 and keeps its place relative to
    // its siblings.
    for (Canvas* c : g.getComponentsInChildren<Canvas>()) {
        if (!c->enabled()) continue;
        c->sortingLayerID = L->sortingLayerID;
        c->sortingOrder += k;
    }
    for (auto* p : g.getComponentsInChildren<ParticleSystemRenderer>()) {
        if (!p->enabled()) continue;
        p->sortingLayerID = L->sortingLayerID;
        p->sortingOrder += k;
    }
}

}  // namespace vantrel
