/*
 * Assembles popup pieces by creating UI objects on one shared layer and attaching image, text or
 * button components to them. Apart from the root and its backdrop, pieces go through element(),
 * which gives size and position one meaning; ribbon and button then nest a label inside their own
 * object. No state is kept here: a call adds to the given parent and hands back a pointer for
 * further tuning.
 */
#include "screens/notices/PopupParts.h"

#include "art/ArtPaths.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"

namespace vantrel::PopupParts {

namespace {

GameObject* element(Scene& scene, Transform& parent, const std::string& name, glm::vec2 size, glm::vec2 position) {
    GameObject* g = scene.createUIObject(name, &parent);
    g->setLayer(kUILayer);
    RectTransform* rt = g->rectTransform();
    rt->sizeDelta = size;
    rt->anchoredPosition = position;
    return g;
}

}  // namespace

GameObject* root(Scene& scene, const std::string& name, Transform* parent, float dim) {
    GameObject* g = scene.createUIObject(name, parent);
    g->setLayer(kUILayer);
    RectLayout::stretch(*g->rectTransform());
    // With stretched anchors the size delta is an excess over the parent's size, so zero makes the
    // root exactly as large as its parent.
    g->rectTransform()->sizeDelta = {0, 0};
    g->addComponent<CanvasGroup>();
    // The backdrop is made before the caller adds anything to the root, so as the first child it
    // lies behind the later pieces. A dim of zero or less creates none.
    if (dim > 0.0f) {
        GameObject* d = scene.createUIObject("Dim", &g->transform());
        d->setLayer(kUILayer);
        RectLayout::stretch(*d->rectTransform());
        d->rectTransform()->sizeDelta = {0, 0};
        auto* img = d->addComponent<Image>();
        img->color = Colors::withAlpha(Colors::hex(0x0B1030), dim);
    }
    return g;
}

Image* panel(Scene& scene, Transform& parent, glm::vec2 size, glm::vec2 position) {
    GameObject* g = element(scene, parent, "Panel", size, position);
    auto* img = g->addComponent<Image>();
    img->sprite = SpriteLibrary::load(ArtPaths::kPanel);
    img->type = Image::Type::Sliced;
    return img;
}

Text* label(Scene& scene, Transform& parent, const std::string& name, const std::string& text, float fontSize,
            glm::vec2 size, glm::vec2 position, Color color, bool bold) {
    GameObject* g = element(scene, parent, name, size, position);
    auto* t = g->addComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = TextAnchor::MiddleCenter;
    // Captions sit on top of buttons, so they must let touches through to the object behind.
    t->raycastTarget = false;
    t->resizeTextForBestFit = true;
    // The text may shrink to half its nominal size to fit the box. The casts drop fractions: a
    // font size of 75.6 gives a range of 37 to 75.
    t->resizeTextMinSize = static_cast<int>(fontSize * 0.5f);
    t->resizeTextMaxSize = static_cast<int>(fontSize);
    if (bold) t->fontStyle = FontStyle::Bold;
    return t;
}

Text* ribbon(Scene& scene, Transform& parent, const std::string& text, float width, glm::vec2 position,
             uint32_t rgb) {
    GameObject* g = element(scene, parent, "Ribbon", {width, 150}, position);
    auto* img = g->addComponent<Image>();
    img->sprite = UISprites::shadowedPanel(40, 10);
    img->type = Image::Type::Sliced;
    img->color = Colors::hex(rgb);
    img->raycastTarget = false;
    Text* t = label(scene, g->transform(), "Title", text, 84, {width - 60, 130}, {0, 6}, Colors::white, true);
    t->outlineColor = Colors::hex(0x7A2E12);
    t->outlineWidth = 5;
    return t;
}

GameObject* button(Scene& scene, Transform& parent, const std::string& name, const std::string& sprite,
                   const std::string& caption, glm::vec2 size, glm::vec2 position) {
    GameObject* g = element(scene, parent, name, size, position);
    auto* img = g->addComponent<Image>();
    img->sprite = SpriteLibrary::load(sprite);
    img->type = Image::Type::Sliced;
    g->addComponent<Button>();
    // The caption scales with the button: at 600 x 180 it gets a 540 x 150 box and a font size of
    // 75.6, raised 8 units from the centre.
    Text* t = label(scene, g->transform(), "Caption", caption, size.y * 0.42f, {size.x - 60, size.y - 30}, {0, 8},
                    Colors::white, true);
    t->outlineColor = Colors::withAlpha(Colors::black, 0.45f);
    t->outlineWidth = 4;
    return g;
}

Image* icon(Scene& scene, Transform& parent, const std::string& name, const std::string& sprite, glm::vec2 size,
            glm::vec2 position) {
    GameObject* g = element(scene, parent, name, size, position);
    auto* img = g->addComponent<Image>();
    img->sprite = SpriteLibrary::load(sprite);
    img->preserveAspect = true;
    img->raycastTarget = false;
    return img;
}

}  // namespace vantrel::PopupParts
