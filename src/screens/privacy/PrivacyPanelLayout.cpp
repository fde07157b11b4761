// The layout of "PrivacyPanel": a dimmed screen and a card with the player's id, the two
// switches (personalised ads, notifications), each a whole row that shows a green check mark
// while the choice is on and a red cross while it is off, and the links to the two pages.

#include "engine/paint/Painter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "screens/privacy/PrivacyLayoutParts.h"
#include "screens/privacy/PrivacyPanel.h"
#include "ui/ButtonPress.h"

namespace vantrel {

namespace W = Widgets;
namespace P = PrivacyLayoutParts;

namespace {

const Color kOn = Colors::hex(0x2DBE60);
const Color kOff = Colors::hex(0xE5484D);

// A round badge with a white mark: the check mark or the cross of a switch.
SpritePtr badge(bool check) {
    // kept across resets: pictures made once from pure recipes
    static SpritePtr sprites[2];
    SpritePtr& s = sprites[check ? 1 : 0];
    if (s) return s;
    s = Sprite::fromRecipe({128, 128}, [check](Painter& p) {
        // The radius of 58 ends 6 units short of the 128 by 128 edge, which leaves some room for
        // the shadow.
        Path disc = Path::circle({64, 64}, 58);
        p.shadow(disc, Colors::withAlpha(Colors::black, 0.25f), {0, -4}, 5);
        p.fill(disc, check ? kOn : kOff);
        Path mark;
        if (check) {
            // The y axis points up: the line falls from 66 to 45 and then climbs to 84, which
            // gives the check mark its short and long arm.
            mark.moveTo({36, 66}).lineTo({56, 45}).lineTo({93, 84});
        } else {
            mark.moveTo({42, 42}).lineTo({86, 86}).moveTo({86, 42}).lineTo({42, 86});
        }
        p.stroke(mark, Colors::white, 15);
    });
    s->name = check ? "privacy/check" : "privacy/cross";
    return s;
}

// What the panel still needs from a finished row: the button to connect a tap to, and the two
// marks to hand to the component.
struct Switch {
    Button* button;
    Image* check;
    Image* ex;
};

// One switch: a row-wide button with its caption and hint on the left and the badge on the right.
Switch switchRow(RectTransform* content, const std::string& name, const std::string& caption,
                 const std::string& hint, float y) {
    Image* face = W::insetPanel(content, name, {0, 0}, {0, 0});
    W::place(face->rectTransform(), {0, 1}, {1, 1}, {0, -y}, {-20, 190});
    auto* button = face->gameObject().addComponent<Button>();
    button->colors.pressedColor = {0.9f, 0.9f, 0.9f, 1.0f};
    face->gameObject().addComponent<ButtonPress>()->pressedScale = 0.97f;

    RectTransform* captionBox = W::place(W::element(face->rectTransform(), "Caption"), {0, 0.5f}, {1, 0.5f},
                                         {-70, 30}, {-240, 70});
    Text* title = W::bestFitLabel(captionBox, caption, 50, W::Palette::kInk, 26);
    title->alignment = TextAnchor::MiddleLeft;
    title->fontStyle = FontStyle::Bold;
    RectTransform* hintBox = W::place(W::element(face->rectTransform(), "Hint"), {0, 0.5f}, {1, 0.5f}, {-70, -38},
                                      {-240, 60});
    W::bestFitLabel(hintBox, hint, 34, W::Palette::kMuted, 20)->alignment = TextAnchor::MiddleLeft;

    auto mark = [&](const char* markName, bool check) {
        Image* img = W::icon(face->rectTransform(), markName, badge(check), {0, 0}, {120, 120});
        W::place(img->rectTransform(), {1, 0.5f}, {1, 0.5f}, {-100, 0}, {120, 120});
        return img;
    };
    return {button, mark("Check", true), mark("Ex", false)};
}

}  // namespace

GameObject* buildPrivacyPanelLayout(Scene& scene, Transform* parent) {
    W::Popup p = P::card(scene, parent, "PrivacyPanel", Localization::Get("main.privacy"), {940, 1220});
    GameObject* root = &p.root->parent()->gameObject();

    Image* uidPill = W::insetPanel(p.content, "UID", {0, 0}, {0, 0});
    W::place(uidPill->rectTransform(), {0, 1}, {1, 1}, {0, -110}, {-20, 96});
    uidPill->raycastTarget = false;
    RectTransform* uidBox = W::fill(W::element(uidPill->rectTransform(), "Field"), 24);
    Text* uid = W::bestFitLabel(uidBox, Localization::Get("privacy.uid", {Value("")}), 38, W::Palette::kInk, 18);
    uid->gameObject().setName("uidField");

    P::paragraph(p.content, "Intro", Localization::Get("privacy.panel.intro"), 240,
                 110, 38, W::Palette::kMuted);
    Switch ads = switchRow(p.content, "AdvertisingButton", Localization::Get("privacy.personalised_ads"), Localization::Get("privacy.personalised_ads.hint"), 420);
    Switch notifs = switchRow(p.content, "NotificationsButton", Localization::Get("privacy.notifications"), Localization::Get("privacy.notifications.hint"), 635);

    Ref<GameObject> rootRef(root);
    auto panel = [rootRef]() -> PrivacyPanel* { return rootRef ? rootRef->getComponent<PrivacyPanel>() : nullptr; };
    ads.button->onClick += [panel] {
        if (PrivacyPanel* pp = panel()) pp->tapAdvertising();
    };
    notifs.button->onClick += [panel] {
        if (PrivacyPanel* pp = panel()) pp->tapNotifs();
    };
    p.close->onClick += [panel] {
        if (PrivacyPanel* pp = panel()) pp->tapClose();
    };
    P::pageLinks(
        p.content, 90, [panel] { if (PrivacyPanel* pp = panel()) pp->tapPrivacyPolicy(); },
        [panel] { if (PrivacyPanel* pp = panel()) pp->tapTermsOfService(); });

    root->addComponentWith<PrivacyPanel>([&](PrivacyPanel& pp) {
        pp._advertisingCheck = ads.check;
        pp._advertisingEx = ads.ex;
        pp._notifCheck = notifs.check;
        pp._notifEx = notifs.ex;
        pp._uidField = uid;
    });
    return root;
}

}  // namespace vantrel
