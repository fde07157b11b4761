// The layout of "ui/UINoSpace": a red banner across the upper middle of the screen with a
// warning sign, the message and a hint. It lets touches through.

#include "art/ArtPaths.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "gamedata/Localization.h"
#include "screens/notices/PopupParts.h"
#include "screens/notices/UINoSpace.h"

namespace vantrel {

namespace {

GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    // Built without PopupParts::root, so no backdrop dims the game or catches touches while the
    // notice shows.
    GameObject* root = scene.createUIObject("UINoSpace", parent);
    root->setLayer(P::kUILayer);
    root->rectTransform()->sizeDelta = {900, 300};
    root->rectTransform()->anchoredPosition = {0, -300};  // just above the buy button
    // Set on the group, this covers the badge and both texts as well as the banner.
    root->addComponent<CanvasGroup>()->blocksRaycasts = false;
    auto* banner = root->addComponent<Image>();
    banner->sprite = UISprites::shadowedPanel(48, 12);
    // Sliced drawing keeps the sprite's corners undistorted when it is stretched to 900 x 300.
    banner->type = Image::Type::Sliced;
    banner->color = Colors::hex(0xF0484E);
    banner->raycastTarget = false;

    GameObject* badge = scene.createUIObject("Badge", &root->transform());
    badge->setLayer(P::kUILayer);
    badge->rectTransform()->sizeDelta = {170, 170};
    // The banner reaches from -450 to 450. The badge takes -415 to -245 and the title, 640 wide
    // around 85, takes -235 to 405, so widening either one soon makes them overlap.
    badge->rectTransform()->anchoredPosition = {-330, 0};
    auto* disc = badge->addComponent<Image>();
    disc->sprite = UISprites::circle();
    disc->color = Colors::white;
    disc->raycastTarget = false;
    Text* mark = P::label(scene, badge->transform(), "Mark", "!", 130, {170, 170}, {0, 4}, Colors::hex(0xF0484E), true);
    // Keeps the sign at its full size of 130 instead of fitting it to the box.
    mark->resizeTextForBestFit = false;

    Text* title = P::label(scene, root->transform(), "Title", Localization::Get("nospace.title"), 64, {640, 110},
                           {85, 50}, Colors::white, true);
    title->outlineColor = Colors::hex(0x7A1016);
    title->outlineWidth = 5;
    Text* body = P::label(scene, root->transform(), "Body", Localization::Get("nospace.body"), 38, {660, 90},
                          {85, -55}, Colors::hex(0xFFE3E3));
    // A long translation runs past the 660 wide box on one line rather than wrapping into the
    // space below.
    body->horizontalOverflow = HorizontalWrapMode::Overflow;

    // The component keeps no references to the parts; it scales and shakes the root, and the parts
    // follow.
    root->addComponent<UINoSpace>();
    return root;
}

}  // namespace

void UINoSpace::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
