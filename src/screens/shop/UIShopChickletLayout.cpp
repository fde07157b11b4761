// A card of the shop's tray: the level's badge, its model, "Level N" with the price of the
// next one, and the buy button (or, while locked, a padlock in its place).

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/shop/UIShopChicklet.h"
#include "ui/Widgets.h"
#include "gamedata/Localization.h"

namespace vantrel {

namespace W = Widgets;

GameObject* buildUIShopChickletLayout(Scene& scene, Transform* parent) {
    GameObject* rootObject = scene.createUIObject("UIShopChicklet", parent);
    if (parent) rootObject->setLayer(parent->gameObject().layer());
    RectTransform* root = rootObject->rectTransform();
    root->sizeDelta = {860, 220};
    // The face takes touches, so a drag that starts on a card scrolls the tray.
    W::panel(root, "Face", {0, 0}, {860, 220});

    Image* badge = W::plainPanel(root, "Badge", {-360, 0}, {96, 96}, W::Palette::kNight, 48);
    badge->raycastTarget = false;
    Text* number = W::bestFitLabel(&badge->transform(), "1", 44, Colors::white, 18);
    number->fontStyle = FontStyle::Bold;
    number->rectTransform()->sizeDelta = {-16, -16};

    RectTransform* holder = W::element(root, "ModelHolder", {-205, 4}, {190, 190});

    RectTransform* levelBox = W::element(root, "Level", {40, 42}, {280, 60});
    Text* level = W::bestFitLabel(levelBox, "", 40, W::Palette::kMuted, 20);
    level->fontStyle = FontStyle::Bold;
    level->alignment = TextAnchor::MiddleLeft;
    W::icon(root, "Coin", "ui/icon_coin", {-68, -36}, {62, 62});
    RectTransform* priceBox = W::element(root, "Price", {70, -36}, {190, 70});
    Text* price = W::bestFitLabel(priceBox, "0", 54, W::Palette::kInk, 24);
    price->fontStyle = FontStyle::Bold;
    price->alignment = TextAnchor::MiddleLeft;

    // The buy button's group: pressable and fully opaque only while the price is covered.
    RectTransform* buyGroup = W::element(root, "BuyGroup", {280, 0}, {230, 130});
    auto* group = buyGroup->gameObject().addComponent<CanvasGroup>();
    Button* buy = W::primaryButton(buyGroup, "BuyButton", Localization::Get("shop.buy"), {0, 0}, {230, 130});

    RectTransform* lockedLook = W::element(root, "StateLocked", {280, 0}, {230, 130});
    Image* well = W::plainPanel(lockedLook, "Well", {0, 0}, {230, 130}, Colors::hex(0xE3E8F2), 36);
    well->raycastTarget = false;
    W::icon(lockedLook, "Lock", "ui/icon_lock", {-58, 0}, {70, 70});
    RectTransform* lockBox = W::element(lockedLook, "Text", {34, 0}, {120, 60});
    Text* lockText = W::bestFitLabel(lockBox, Localization::Get("shop.locked"), 34, W::Palette::kMuted, 18);
    lockText->fontStyle = FontStyle::Bold;

    Ref<GameObject> rootRef(rootObject);
    buy->onClick += [rootRef] {
        if (rootRef)
            if (auto* c = rootRef->getComponent<UIShopChicklet>()) c->tapBuy();
    };
    rootObject->addComponentWith<UIShopChicklet>([&](UIShopChicklet& c) {
        c._price = price;
        c._buyButton = buy;
        c._buyGroup = group;
        c._number = number;
        c._levelName = level;
        c._modelHolder = &holder->gameObject();
        c._stateObjects = {&lockedLook->gameObject()};
    });
    return rootObject;
}

}  // namespace vantrel
