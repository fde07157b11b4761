// The shop popup: the free gift's panel on top, the tray of level cards under it.

#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/shop/MonoTray.h"
#include "screens/shop/UIShop.h"
#include "screens/shop/UIShopChicklet.h"
#include "ui/Widgets.h"
#include "gamedata/Localization.h"

namespace vantrel {

namespace W = Widgets;

namespace {

const Color kGiftFace = Colors::hex(0xFFF3D1);
const Color kGiftInk = Colors::hex(0xB86E00);

// Carries the parts of the gift panel that the caller has to wire up; plain pointers, used only
// while the layout is being built.
struct Gift {
    GameObject* area;
    GameObject* holder;
    Text* level;
    Button* button;
};

// Builds two panels of the same size in the same place: the waiting text first, then the offer
// over it. Only the offer's area is returned, so switching that one object is enough to change
// between the two looks.
Gift buildGift(RectTransform* content) {
    // Shown while no gift is on offer: the area's place does not stand empty.
    Image* waiting = W::plainPanel(content, "NoGift", {0, 0}, {0, 0}, Colors::hex(0xEDF1F7), 40);
    // Anchored to the middle of the content's top edge, so the panel keeps its place there
    // whatever the content's height.
    W::place(waiting->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -170}, {900, 320});
    W::icon(waiting->rectTransform(), "Gift", "ui/icon_gift", {-300, 0}, {150, 150});
    RectTransform* waitBox = W::element(waiting->rectTransform(), "Text", {110, 0}, {560, 160});
    Text* waitText = W::bestFitLabel(waitBox, Localization::Get("shop.free_gift_wait"), 40, W::Palette::kMuted, 24);
    waitText->fontStyle = FontStyle::Bold;

    Image* face = W::plainPanel(content, "FreebieArea", {0, 0}, {0, 0}, kGiftFace, 40);
    RectTransform* area = W::place(face->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -170}, {900, 320});
    // A corner radius of 125 is half of the 250 side, which makes the square a circle.
    Image* glow = W::plainPanel(area, "Glow", {-290, 0}, {250, 250}, Colors::withAlpha(Colors::hex(0xFFD166), 0.55f), 125);
    glow->raycastTarget = false;
    RectTransform* holder = W::element(area, "GiftModel", {-290, 0}, {220, 220});
    RectTransform* titleBox = W::element(area, "Title", {110, 100}, {560, 56});
    Text* title = W::bestFitLabel(titleBox, Localization::Get("shop.free_gift"), 38, kGiftInk, 20);
    title->fontStyle = FontStyle::Bold;
    RectTransform* levelBox = W::element(area, "GiftLevel", {110, 36}, {560, 70});
    // Level 1 is only a starting text; the label is handed to the shop through _freebieLevel.
    Text* level = W::bestFitLabel(levelBox, Localization::Get("common.level", {Value(1)}), 58, W::Palette::kInk, 28);
    level->fontStyle = FontStyle::Bold;
    Button* button = W::primaryButton(area, "FreebieButton", Localization::Get("shop.free_gift_button"), {110, -78}, {470, 124}, "ui/icon_video");
    return {&area->gameObject(), &holder->gameObject(), level, button};
}

}  // namespace

GameObject* buildUIShopLayout(Scene& scene, Transform* parent) {
    GameObject* rootObject = scene.createUIObject("UIShop", parent);
    rootObject->setLayer(parent ? parent->gameObject().layer() : 5);
    W::fill(rootObject->rectTransform());
    W::Popup p = W::popupFrame(rootObject->rectTransform(), "Popup", Localization::Get("shop.title"), {980, 1660});
    Gift gift = buildGift(p.content);

    RectTransform* trayContent = W::scrollList(p.content, "Tray", {0, 0}, {0, 0}, true, 20);
    auto* view = trayContent->parent();
    // Stretched over the content, then 380 shorter and moved down by 180. With a centred pivot its
    // top lies 190 + 180 = 370 below the content's top, under the gift panel, and its bottom 190 -
    // 180 = 10 above the lower edge.
    if (auto* viewRect = dynamic_cast<RectTransform*>(view)) W::place(viewRect, {0, 0}, {1, 1}, {0, -180}, {-40, -380});
    auto* tray = trayContent->gameObject().addComponentWith<MonoTray>(
        [](MonoTray& t) { t._uiElement = UIShopChicklet::kTemplatePath; });

    Ref<GameObject> rootRef(rootObject);
    // The shop component is added only at the end, so the handlers look it up at the tap instead
    // of capturing it. The lookup gives null once the root is gone, and the tap then does nothing.
    auto shop = [rootRef]() -> UIShop* { return rootRef ? rootRef->getComponent<UIShop>() : nullptr; };
    p.close->onClick += [shop] {
        if (UIShop* s = shop()) s->tapClose();
    };
    gift.button->onClick += [shop] {
        if (UIShop* s = shop()) s->tapFreebie();
    };
    // Comes last because the component's fields point at objects built above.
    rootObject->addComponentWith<UIShop>([&](UIShop& s) {
        s._tray = tray;
        s._freebieArea = gift.area;
        s._freebieHolder = gift.holder;
        s._freebieLevel = gift.level;
    });
    return rootObject;
}

}  // namespace vantrel
