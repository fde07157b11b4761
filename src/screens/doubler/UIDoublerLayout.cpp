// The doubler's button: a round "x2" badge with a ribbon under it, one look per state.

#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "screens/doubler/UIDoubler.h"
#include "ui/ButtonPress.h"
#include "ui/Widgets.h"
#include "gamedata/Localization.h"

namespace vantrel {

namespace W = Widgets;

namespace {

struct Look {
    const char* state;
    Color badge;
    Color ink;
    const char* ribbon;  // the key of its text; a mark of its own when it is no key
    bool video;
};

// The parts of a finished look that the caller still needs: the holder for the machine's list of
// state objects, the rim to carry the button and the caption to show the time left.
struct Built {
    GameObject* holder;
    GameObject* rim;
    Text* caption;
};

// One state's child: the badge, its "x2", an optional video mark and the ribbon's text.
Built buildLook(Transform* root, const Look& look) {
    RectTransform* holder = W::fill(W::element(root, look.state));
    Transform* h = holder;
    Image* shadow = W::plainPanel(h, "Shadow", {4, 6}, {172, 172}, Colors::withAlpha(Colors::black, 0.25f), 86);
    shadow->raycastTarget = false;
    Image* rim = W::plainPanel(h, "Rim", {0, 12}, {172, 172}, Colors::white, 86);
    Image* badge = W::plainPanel(&rim->transform(), "Badge", {0, 0}, {150, 150}, look.badge, 75);
    badge->raycastTarget = false;
    Text* x2 = W::label(&badge->transform(), "x2", 70, Colors::white);
    x2->fontStyle = FontStyle::Bold;
    x2->outlineColor = look.ink;
    x2->outlineWidth = 4;
    if (look.video) W::icon(h, "Video", "ui/icon_video", {62, -20}, {64, 64});
    Image* ribbon = W::plainPanel(h, "Ribbon", {0, -78}, {196, 56}, Widgets::Palette::kNight, 28);
    ribbon->raycastTarget = false;
    Text* caption = W::bestFitLabel(&ribbon->transform(), Localization::Get(look.ribbon), 34, Colors::white, 14);
    caption->fontStyle = FontStyle::Bold;
    // Clear of the pill's round ends, where a long caption (German) would touch the edge.
    caption->rectTransform()->sizeDelta = {-32, 0};
    return {&holder->gameObject(), &rim->gameObject(), caption};
}

}  // namespace

GameObject* buildUIDoublerLayout(Scene& scene, Transform* parent) {
    GameObject* rootObject = scene.createUIObject("UIDoubler", parent);
    if (parent) rootObject->setLayer(parent->gameObject().layer());
    RectTransform* root = rootObject->rectTransform();
    root->sizeDelta = {190, 190};
    const Color gold = Colors::hex(0xFFB703), green = Colors::hex(0x06D6A0), grey = Colors::hex(0xA9B4C2);
    const Color goldInk = Colors::hex(0xA05A00), greenInk = Colors::hex(0x05775A), greyInk = Colors::hex(0x5C677D);
    const Look looks[] = {
        {"StateNotActive", gold, goldInk, "doubler.offer", true},
        {"StateActive", green, greenInk, "", false},
        {"StateNotAvailable", grey, greyInk, "doubler.later", true},
        {"StatePlacementWaiting", grey, greyInk, "\u2026", true},
        {"StateWatching", gold, goldInk, "\u25B6 \u2026", false},
    };
    std::vector<Ref<GameObject>> states;
    Text* timeLeft = nullptr;
    for (const Look& look : looks) {
        Built built = buildLook(root, look);
        states.push_back(built.holder);
        std::string name = look.state;
        if (name == "StateActive") timeLeft = built.caption;
        if (name != "StateNotActive") continue;
        // Only the inviting look is a button: the template's tappable part.
        auto* button = built.rim->addComponent<Button>();
        built.rim->addComponent<ButtonPress>();
        Ref<GameObject> rootRef(rootObject);
        button->onClick += [rootRef] {
            if (rootRef)
                if (auto* d = rootRef->getComponent<UIDoubler>()) d->tapDouble();
        };
    }
    rootObject->addComponentWith<UIDoubler>([&](UIDoubler& d) {
        d._stateObjects = states;
        d._timeLeft = timeLeft;
    });
    return rootObject;
}

}  // namespace vantrel
