// The layout of "ui/UIAsleep": a night-blue veil over the whole screen, a crescent, a big
// "Zzz…" and a line that says how to wake up.

#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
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
    veil->addComponent<Image>()->color = Colors::withAlpha(Colors::hex(0x0E1238), 0.84f);

    // A crescent moon over the sleeping board.
    Text* moon = P::label(scene, r, "Moon", "\u263E", 300, {400, 400}, {0, 360}, Colors::hex(0xFFF1B8), true);
    moon->resizeTextForBestFit = false;

    Text* z = P::label(scene, r, "Zzz", Localization::Get("asleep.title"), 200, {800, 260}, {0, 90},
                       Colors::white, true);
    z->outlineColor = Colors::hex(0x0B1030);
    z->outlineWidth = 8;
    P::label(scene, r, "Body", Localization::Get("asleep.body"), 58, {860, 220}, {0, -150}, Colors::hex(0xDCE4FF));

    root->addComponent<UIAsleep>();
    return root;
}

}  // namespace

void UIAsleep::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
