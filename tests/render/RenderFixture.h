#pragma once
// A fresh headless engine with helpers to build the usual interface scaffolding.

#include "engine/render/Camera.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "support/TestSupport.h"

namespace vantrel::test {

class RenderTest : public EngineTest {
protected:
    // A screen overlay canvas with a raycaster, scaled from a 1080 x 1920 reference.
    Canvas* overlayCanvas(glm::vec2 reference = {1080, 1920}, float match = 0.0f) {
        GameObject* go = scene().createUIObject("Canvas");
        auto* c = go->addComponent<Canvas>();
        auto* s = go->addComponent<CanvasScaler>();
        s->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
        s->referenceResolution = reference;
        s->matchWidthOrHeight = match;
        go->addComponent<GraphicRaycaster>();
        return c;
    }
    // A child element with anchors at the centre, `size` canvas units, at `pos`.
    GameObject* element(Transform* parent, const std::string& name, glm::vec2 pos, glm::vec2 size) {
        GameObject* go = scene().createUIObject(name, parent);
        RectTransform* rt = go->rectTransform();
        rt->anchoredPosition = pos;
        rt->sizeDelta = size;
        return go;
    }
    Image* image(Transform* parent, const std::string& name, glm::vec2 pos, glm::vec2 size, Color c = Colors::white) {
        auto* img = element(parent, name, pos, size)->addComponent<Image>();
        img->color = c;
        return img;
    }
};

}  // namespace vantrel::test
