/*
 * Builds the engine objects of the ads' screens: a root canvas first, then elements parented
 * beneath it. The image, label and button builders all place their object through element and then
 * add what draws it. Plain images and labels ignore pointers, so a touch on them reaches the
 * button or backdrop behind.
 */
#include "ads/HouseAdWidgets.h"

#include <algorithm>

#include "engine/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"

namespace vantrel::HouseAdWidgets {

namespace {
constexpr int kUILayer = 5;
}

GameObject* rootCanvas(const std::string& name, int order) {
    Scene& scene = Engine::instance().scene();
    GameObject* go = scene.createUIObject(name);
    go->setLayer(kUILayer);
    auto* canvas = go->addComponent<Canvas>();
    canvas->renderMode = RenderMode::ScreenSpaceOverlay;
    canvas->setSortingLayerName("TopMost");
    canvas->sortingOrder = order;
    auto* scaler = go->addComponent<CanvasScaler>();
    scaler->uiScaleMode = CanvasScaler::ScaleMode::ScaleWithScreenSize;
    scaler->referenceResolution = {1080, 1920};
    // A 1080 x 2400 screen has a ratio of 0.45 and matches the width (0); 1920 x 1080 has 1.78 and
    // matches the height (1). A height of zero skips the division and also gives 1.
    glm::vec2 screen(Engine::instance().screenSize());
    // Screens narrower than 9:16 match the width, the others the height, as the game does.
    scaler->matchWidthOrHeight = screen.y > 0 && screen.x / screen.y < 0.5625f ? 0.0f : 1.0f;
    // Without a raycaster the canvas's buttons would get no taps.
    go->addComponent<GraphicRaycaster>();
    return go;
}

RectTransform* element(Transform* parent, const std::string& name, glm::vec2 anchorMin, glm::vec2 anchorMax,
                       glm::vec2 pos, glm::vec2 size, glm::vec2 pivot) {
    GameObject* go = Engine::instance().scene().createUIObject(name, parent);
    go->setLayer(kUILayer);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = anchorMin;
    rt->anchorMax = anchorMax;
    rt->pivot = pivot;
    rt->anchoredPosition = pos;
    // The size is added to the span between the anchors: with equal anchors it is the element's
    // own size, and with anchors at opposite corners a size of 0 fills the parent.
    rt->sizeDelta = size;
    return rt;
}

Image* image(Transform* parent, const std::string& name, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
             SpritePtr sprite, Color color) {
    RectTransform* rt = element(parent, name, anchor, anchor, pos, size);
    auto* img = rt->gameObject().addComponent<Image>();
    img->sprite = std::move(sprite);
    // Slicing keeps a bordered sprite's corners in shape at sizes other than its own.
    if (img->sprite && img->sprite->border() != glm::vec4(0.0f)) img->type = Image::Type::Sliced;
    img->color = color;
    img->raycastTarget = false;
    return img;
}

Image* stretchedImage(Transform* parent, const std::string& name, Color color) {
    RectTransform* rt = element(parent, name, {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* img = rt->gameObject().addComponent<Image>();
    img->color = color;
    return img;
}

Text* label(Transform* parent, const std::string& name, const std::string& text, float size, Color color,
            glm::vec2 anchor, glm::vec2 pos, glm::vec2 box) {
    RectTransform* rt = element(parent, name, anchor, anchor, pos, box);
    auto* t = rt->gameObject().addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = FontStyle::Bold;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    t->raycastTarget = false;
    // Texts of every language keep to their box: a long one shrinks, and wraps when it must.
    t->resizeTextForBestFit = true;
    t->resizeTextMaxSize = static_cast<int>(size);
    // Half the asked size, but not below 10: a 40 label may shrink to 20, an 18 label stops at 10
    // instead of 9.
    t->resizeTextMinSize = static_cast<int>(std::max(10.0f, size * 0.5f));
    t->horizontalOverflow = HorizontalWrapMode::Overflow;
    return t;
}

Button* button(Transform* parent, const std::string& name, const std::string& caption, SpritePtr shape,
               Color color, Color captionColor, float captionSize, glm::vec2 anchor, glm::vec2 pos, glm::vec2 size,
               std::function<void()> onClick) {
    RectTransform* rt = element(parent, name, anchor, anchor, pos, size);
    auto* img = rt->gameObject().addComponent<Image>();
    img->sprite = std::move(shape);
    if (img->sprite && img->sprite->border() != glm::vec4(0.0f)) img->type = Image::Type::Sliced;
    img->color = color;
    auto* b = rt->gameObject().addComponent<Button>();
    b->onClick += std::move(onClick);
    Text* t = label(&rt->gameObject().transform(), "Text", caption, captionSize, captionColor, {0.5f, 0.5f}, {0, 0},
                    size);
    // Replaces the fixed box from label with one that follows the button, less a margin of a tenth
    // of its width, at most 24 units: a 200-wide button gives 20, a 560-wide one 24.
    t->rectTransform()->anchorMin = {0, 0};
    t->rectTransform()->anchorMax = {1, 1};
    t->rectTransform()->sizeDelta = {-std::min(24.0f, size.x * 0.1f), 0};
    return b;
}

}  // namespace vantrel::HouseAdWidgets
