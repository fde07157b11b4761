// The layout of "ui/UIDiscovery": a dimmed screen, a sunburst glow behind the stage where the
// new loot and then each reward appear, the level's name, a caption for the rewards, the
// sparks, and the continue button.

#include "art/ArtPaths.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "gamedata/Localization.h"
#include "screens/notices/PopupParts.h"
#include "screens/notices/UIDiscovery.h"

namespace vantrel {

namespace {

// Two circles sharing one centre: 760 wide at half opacity, with a paler 520 one on top at 0.85,
// which makes the light look stronger in the middle. Neither takes touches.
GameObject* glow(Scene& scene, Transform& parent) {
    GameObject* g = scene.createUIObject("Glow", &parent);
    g->setLayer(PopupParts::kUILayer);
    g->rectTransform()->sizeDelta = {760, 760};
    // The same height as the stage below, so the loot appears in the middle of the glow.
    g->rectTransform()->anchoredPosition = {0, 120};
    auto* img = g->addComponent<Image>();
    img->sprite = UISprites::circle();
    img->color = Colors::withAlpha(Colors::hex(0xFFC533), 0.5f);
    img->raycastTarget = false;
    GameObject* core = scene.createUIObject("Core", &g->transform());
    core->setLayer(PopupParts::kUILayer);
    core->rectTransform()->sizeDelta = {520, 520};
    auto* c = core->addComponent<Image>();
    c->sprite = UISprites::circle();
    c->color = Colors::withAlpha(Colors::hex(0xFFF4C2), 0.85f);
    c->raycastTarget = false;
    return g;
}

ParticleSystem* sparks(Scene& scene, Transform& parent) {
    GameObject* g = scene.createObject("Sparks", &parent);
    g->setLayer(PopupParts::kUILayer);
    g->transform().setLocalPosition({0, 0, -350});
    g->transform().setLocalScale(glm::vec3(100.0f));
    auto* ps = g->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        // Silent until play() is called, then one burst per call: 36 stars at time 0 and no steady
        // rate. The longest-lived star is gone after 1.3 s, before the next reveal starts its own
        // burst 2 s later.
        p.looping = false;
        p.duration = 0.6f;
        p.playOnAwake = false;
        p.startLifetime = {0.8f, 1.3f};
        p.startSpeed = {6.0f, 11.0f};
        p.startSize = {0.6f, 1.2f};
        p.gravityModifier = 0.35f;
        p.drag = 0.9f;  // a fraction of the speed lost per second
        p.emission.rateOverTime = 0;
        p.emission.bursts = {{0.0f, 36}};
        p.shape.shape = ParticleSystem::Shape::Circle;
        p.shape.radius = 1.2f;
        // White turns to yellow by 30% of a star's life, then fades to zero opacity, so stars
        // vanish softly instead of cutting off.
        p.colorOverLifetime = {true, ParticleGradient({{0.0f, Colors::white}, {0.3f, Colors::hex(0xFFE066)},
                                                       {1.0f, Colors::withAlpha(Colors::hex(0xFFB020), 0.0f)}})};
        p.rotationOverLifetime.enabled = true;
        // The range spans both signs, so some stars turn one way and some the other.
        p.rotationOverLifetime.angularVelocity = {-180.0f, 180.0f};
    });
    // The object may already have a renderer from adding the particle system; one is added only if
    // it does not.
    if (auto* r = g->getComponent<ParticleSystemRenderer>()) r->sprite = SpriteLibrary::load("fx/star");
    else g->addComponent<ParticleSystemRenderer>()->sprite = SpriteLibrary::load("fx/star");
    return ps;
}

// Builds the popup back to front: the glow is created before the stage, so the loot shows over it.
GameObject* build(Scene& scene, Transform* parent) {
    namespace P = PopupParts;
    GameObject* root = P::root(scene, "UIDiscovery", parent, 0.82f);
    Transform& r = root->transform();
    P::ribbon(scene, r, Localization::Get("discovery.title"), 800, {0, 640});
    glow(scene, r);

    GameObject* stage = scene.createUIObject("ObjectContainer", &r);
    stage->setLayer(P::kUILayer);
    // A stage without size is just a point; the loot and rewards are centred on it and bring their
    // own scale.
    stage->rectTransform()->sizeDelta = {0, 0};
    stage->rectTransform()->anchoredPosition = {0, 120};
    ParticleSystem* ps = sparks(scene, stage->transform());

    // Empty here, since the level is known only when UIDiscovery::make fills it in.
    Text* title = P::label(scene, r, "LevelName", "", 88, {900, 240}, {0, -330}, Colors::white, true);
    title->outlineColor = Colors::hex(0x0B1030);
    title->outlineWidth = 6;
    title->supportRichText = true;
    // Sits at the same place as the level's name. The two do not clash, because the name has
    // shrunk away in the first step after the tap, before a reveal sets the caption.
    Text* caption = P::label(scene, r, "Caption", "", 80, {900, 160}, {0, -330}, P::kGold, true);
    caption->outlineColor = Colors::hex(0x5A3300);
    caption->outlineWidth = 6;

    GameObject* next = P::button(scene, r, "ButtonContinue", ArtPaths::kButtonPrimary,
                                 Localization::Get("discovery.continue"), {600, 180}, {0, -600});

    // The references are set in this callback and not after adding the component, because awake
    // needs _continueButton to attach the tap.
    root->addComponentWith<UIDiscovery>([&](UIDiscovery& d) {
        d._objectContainer = stage;
        d._continueButton = next;
        d._sparks = ps;
        d._title = title;
        d._caption = caption;
    });
    return root;
}

}  // namespace

void UIDiscovery::registerLayout() { Resources::registerTemplate(kTemplate, build); }

}  // namespace vantrel
