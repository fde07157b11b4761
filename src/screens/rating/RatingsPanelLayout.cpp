// The layout of "RatingsPanel": a dimmed screen and a card with the app's icon standing on its
// top edge, the question, a row of five gold stars that breathe one after another, "Later"
// and a quiet "No thanks" link.

#include "art/ArtPaths.h"
#include "engine/anim/Tweens.h"
#include "engine/paint/Painter.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "gamedata/Localization.h"
#include "screens/notices/PopupParts.h"
#include "screens/rating/RatingsPanel.h"

namespace vantrel {

namespace {

constexpr glm::vec2 kStarSize{150, 150};
// Five stars at this spacing make a row 825 wide, inside the card's 900. A star is 150 wide, so 15
// stay free between neighbours at rest.
constexpr float kStarSpacing = 165;

SpritePtr starSprite() {
    // kept across resets: a picture made once from a pure recipe
    static SpritePtr sprite = Sprite::fromRecipe({128, 128}, [](Painter& p) {
        // The points lie within 58 of (64, 62), so the star spans at most 6 to 122 across and 4 to
        // 120 in height; the outline, 4 wide, still fits the 128 square.
        Path star = Path::roundedPolygon(Path::starPoints({64, 62}, 58, 27, 5), 7);
        p.shadow(star, Colors::withAlpha(Colors::hex(0x7A4A00), 0.35f), {0, -4}, 5);
        p.fill(star, Paint::linear({0, 8}, {0, 120}, Colors::hex(0xFFA51F), Colors::hex(0xFFE45C)));
        p.fill(Path::ellipse({50, 84}, {18, 9}), Colors::withAlpha(Colors::white, 0.45f));
        p.outline(star, Colors::hex(0xB8640A), 4);
    });
    return sprite;
}

GameObject* place(Scene& scene, Transform& parent, const std::string& name, glm::vec2 size, glm::vec2 position) {
    GameObject* g = scene.createUIObject(name, &parent);
    g->setLayer(PopupParts::kUILayer);
    g->rectTransform()->sizeDelta = size;
    g->rectTransform()->anchoredPosition = position;
    return g;
}

// The icon sits on a white disc so that any icon reads against the card's edge.
Image* appIcon(Scene& scene, Transform& panel) {
    // Half the card's height of 1040 is 520, which puts the disc's centre on the top edge. The
    // icon of 250 leaves a white rim 25 wide.
    GameObject* ring = place(scene, panel, "IconRing", {300, 300}, {0, 520});
    auto* disc = ring->addComponent<Image>();
    disc->sprite = UISprites::circle();
    disc->color = Colors::white;
    disc->raycastTarget = false;
    return PopupParts::icon(scene, ring->transform(), "AppIcon", ArtPaths::kAppIcon, {250, 250}, {0, 0});
}

void stars(Scene& scene, Transform& panel) {
    GameObject* row = place(scene, panel, "Stars", {5 * kStarSpacing, kStarSize.y}, {0, 40});
    for (int i = 0; i < 5; ++i) {
        // The offsets run -330, -165, 0, 165, 330. RatingsPanel::awake() finds the buttons by the
        // names Star1 to Star5 and attaches the taps.
        GameObject* star = place(scene, row->transform(), "Star" + std::to_string(i + 1), kStarSize,
                                 {(i - 2) * kStarSpacing, 0});
        auto* img = star->addComponent<Image>();
        img->sprite = starSprite();
        img->preserveAspect = true;
        star->addComponent<Button>();
        // A slow wave across the row invites a tap without shouting.
        Transform* t = &star->transform();
        // Half a second up and half a second back, starting between 0.4 and 0.88 seconds. At 1.1 a
        // star is 165 wide, equal to the spacing, so neighbours meet without overlapping. The
        // lambda holds a bare Transform pointer, so the tween is given the star's object as well
        // and must not outlive it.
        Tweens::value(1.0f, 1.1f, 0.5f, [t](float s) { t->setLocalScale(glm::vec3(s)); }, &t->gameObject())
            ->setEase(Ease::InOutSine)
            ->setDelay(0.4f + 0.12f * static_cast<float>(i))
            ->setLoops(-1, LoopType::Yoyo);
    }
}

GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    GameObject* root = P::root(scene, RatingsPanel::kTemplate, parent, 0.7f);
    Image* card = P::panel(scene, root->transform(), {900, 1040}, {0, -30});
    Transform& pt = card->transform();
    Image* icon = appIcon(scene, pt);
    Text* title = P::label(scene, pt, "Title", Localization::Get("rating.title"), 80, {820, 130}, {0, 280}, P::kInk, true);
    P::label(scene, pt, "Body", Localization::Get("rating.body"), 52, {780, 80}, {0, 170},
             Colors::hex(0x6B5A8A));
    stars(scene, pt);
    P::button(scene, pt, "ButtonLater", ArtPaths::kButtonSecondary, Localization::Get("rating.later"), {560, 160},
              {0, -220});
    GameObject* link = place(scene, pt, "ButtonNoThanks", {560, 110}, {0, -400});
    Text* linkText = P::label(scene, link->transform(), "Caption", Localization::Get("rating.no_thanks"), 48,
                              {560, 110}, {0, 0}, Colors::hex(0x8A7BA8));
    linkText->raycastTarget = true;
    link->addComponent<Button>();
    root->addComponentWith<RatingsPanel>([&](RatingsPanel& panel) {
        panel._appIcon = icon;
        panel._title = title;
    });
    return root;
}

}  // namespace

// Defined in this file because build() is visible nowhere else.
void RatingsPanel::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
