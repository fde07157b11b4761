// The layout of "ui/UIAsleep": a night-blue veil over the whole screen, a moon, a big
// "Zzz…" and a line that says how to wake up.

#include "engine/platform/Resources.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "gamedata/Localization.h"
#include "screens/away/UIAsleep.h"
#include "screens/notices/PopupParts.h"

namespace vantrel {

namespace {

GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    GameObject* root = P::root(scene, "UIAsleep", parent, 0.0f);
    Transform& r = root->transform();
    GameObject* veil = scene.createUIObject("Veil", &r);
    veil->setLayer(P::kUILayer);
    RectLayout::stretch(*veil->rectTransform());
    veil->rectTransform()->sizeDelta = {0, 0};
    veil->addComponent<Image>()->color = Colors::withAlpha(Colors::hex(0x141A4A), 0.72f);

    // A crescent: a pale disc with a veil-coloured disc over one side.
    GameObject* moon = scene.createUIObject("Moon", &r);
    moon->setLayer(P::kUILayer);
    moon->rectTransform()->sizeDelta = {260, 260};
    moon->rectTransform()->anchoredPosition = {-170, 330};
    auto* disc = moon->addComponent<Image>();
    disc->sprite = UISprites::circle();
    disc->color = Colors::hex(0xFFF1B8);
    disc->raycastTarget = false;
    GameObject* bite = scene.createUIObject("Shade", &moon->transform());
    bite->setLayer(P::kUILayer);
    bite->rectTransform()->sizeDelta = {230, 230};
    bite->rectTransform()->anchoredPosition = {80, 50};
    auto* shade = bite->addComponent<Image>();
    shade->sprite = UISprites::circle();
    shade->color = Colors::hex(0x2A3170);
    shade->raycastTarget = false;

    Text* z = P::label(scene, r, "Zzz", Localization::Get("asleep.title"), 200, {700, 260}, {120, 120},
                       Colors::white, true);
    z->outlineColor = Colors::hex(0x0B1030);
    z->outlineWidth = 8;
    P::label(scene, r, "Body", Localization::Get("asleep.body"), 60, {860, 220}, {0, -140}, Colors::hex(0xDCE4FF));

    root->addComponent<UIAsleep>();
    return root;
}

}  // namespace

void UIAsleep::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
