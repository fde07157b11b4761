// The layout of "ui/UIReminder": a dimmed screen, the panel with its ribbon, a row of loot
// showing a merge, the advice, and the "Got it" button.

#include "art/ArtPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "screens/notices/PopupParts.h"
#include "screens/notices/UIReminder.h"

namespace vantrel {

namespace {

GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    GameObject* root = P::root(scene, "UIReminder", parent, 0.6f);
    Image* panel = P::panel(scene, root->transform(), {880, 1000}, {0, 0});
    Transform& pt = panel->transform();
    P::ribbon(scene, pt, Localization::Get("reminder.title"), 760, {0, 490}, 0x3CCB4A);

    // 1 + 1 = 2: the one rule of the game, in pictures.
    P::icon(scene, pt, "LootA", ArtPaths::loot(1), {180, 180}, {-290, 240});
    P::label(scene, pt, "Plus", "+", 110, {90, 140}, {-145, 240}, P::kInk, true);
    P::icon(scene, pt, "LootB", ArtPaths::loot(1), {180, 180}, {0, 240});
    P::label(scene, pt, "Arrow", "→", 110, {110, 140}, {145, 240}, P::kInk, true);
    P::icon(scene, pt, "LootC", ArtPaths::loot(2), {200, 200}, {290, 250});

    P::label(scene, pt, "Body", Localization::Get("reminder.body"), 54, {760, 360}, {0, -40});
    P::button(scene, pt, "ButtonClose", ArtPaths::kButtonPrimary, Localization::Get("reminder.ok"), {520, 170},
              {0, -340});
    root->addComponent<UIReminder>();
    return root;
}

}  // namespace

void UIReminder::registerLayout() { Resources::registerTemplate(kTemplate, build); }

void UIReminder::Install() { registerLayout(); }

}  // namespace vantrel
