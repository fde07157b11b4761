// The layout of "ui/UIAwayPay": a dimmed screen, the panel with its "Welcome back!" ribbon,
// the coins in a well, and the two buttons in the same place (only one is ever shown).

#include "art/ArtPaths.h"
#include "engine/anim/Ease.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "screens/away/UIAwayPay.h"
#include "screens/notices/PopupParts.h"
#include "ui/TextTween.h"

namespace vantrel {

namespace {

GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    GameObject* root = P::root(scene, "UIAwayPay", parent, 0.65f);
    Transform& r = root->transform();
    Image* panel = P::panel(scene, r, {880, 960}, {0, 20});
    Transform& pt = panel->transform();
    P::ribbon(scene, pt, Localization::Get("away.title"), 780, {0, 470});
    P::label(scene, pt, "Body", Localization::Get("away.body"), 54, {740, 170}, {0, 250});

    GameObject* well = scene.createUIObject("Well", &pt);
    well->setLayer(P::kUILayer);
    well->rectTransform()->sizeDelta = {740, 240};
    well->rectTransform()->anchoredPosition = {0, 40};
    auto* inset = well->addComponent<Image>();
    inset->sprite = SpriteLibrary::load(ArtPaths::kPanelInset);
    inset->type = Image::Type::Sliced;
    P::icon(scene, well->transform(), "Coin", ArtPaths::kIconCoin, {170, 170}, {-255, 0});
    Text* amount = P::label(scene, well->transform(), "Earnings", "0", 120, {480, 200}, {110, 0}, P::kGold, true);
    // The amount counts up and the popup fits its box to it a frame later: one line always.
    amount->horizontalOverflow = HorizontalWrapMode::Overflow;
    amount->outlineColor = Colors::hex(0x7A4A00);
    amount->outlineWidth = 6;
    auto* counter = amount->gameObject().addComponentWith<TextTween>([&](TextTween& t) {
        t._text = amount;
        t._duration = 1.2f;
        t._ease = Ease::OutCubic;
    });

    GameObject* collect = P::button(scene, pt, "ButtonCollect", ArtPaths::kButtonPrimary,
                                    Localization::Get("away.collect"), {580, 180}, {0, -300});
    GameObject* twice = P::button(scene, pt, "ButtonDouble", ArtPaths::kButtonSecondary,
                                  Localization::Get("away.double"), {640, 180}, {0, -300});
    // The video sign on the left, the caption beside it.
    if (Transform* caption = twice->transform().find("Caption")) {
        caption->gameObject().rectTransform()->anchoredPosition = {60, 8};
        caption->gameObject().rectTransform()->sizeDelta = {440, 150};
    }
    P::icon(scene, twice->transform(), "Video", ArtPaths::kIconVideo, {120, 120}, {-220, 8});

    root->addComponentWith<UIAwayPay>([&](UIAwayPay& p) {
        p._buttonCollect = collect;
        p._buttonDouble = twice;
        p._earnings = counter;
    });
    return root;
}

}  // namespace

void UIAwayPay::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
