/*
 * Paints the small particle sprites and assembles the effects that use them. addEffectArt() lists
 * sprites and templates under their paths, and the builders later load the pictures by those "fx/"
 * paths, so the art has to be registered before an effect is built. Each particle system gets its
 * settings in the callback of addComponentWith and its picture from withSprite() afterwards. The
 * two payout functions are not templates: they hang a particle child on an object the caller
 * already has and return the system for the caller to control.
 */
#include "art/EffectArt.h"

#include "art/ArtCatalog.h"
#include "art/ArtObjects.h"
#include "art/ArtStyle.h"
#include "art/EffectLifetime.h"
#include "art/SceneNames.h"
#include "engine/render/ParticleSystemRenderer.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/text/TextMesh.h"

namespace vantrel::art {

namespace {

// The painters below use fixed coordinates in a square of this side, with the middle at {32, 32};
// changing the number alone would leave their shapes off centre.
constexpr int kFx = 64;

SpritePtr fxSprite(void (*paint)(Painter&)) {
    return Sprite::fromRecipe({kFx, kFx}, paint, {0.5f, 0.5f}, static_cast<float>(kFx));
}

void paintSpark(Painter& p) {
    // With a zero offset the shadow becomes an even glow around the star.
    p.shadow(Path::circle({32, 32}, 10), Colors::withAlpha(Colors::white, 0.9f), {0, 0}, 10);
    p.fill(Path::star({32, 32}, 30, 6, 4), Colors::white);
    p.fillCircle({32, 32}, 6, Colors::white);
}

void paintStar(Painter& p) {
    Path s = Path::roundedPolygon(Path::starPoints({32, 31}, 29, 13, 5), 3);
    // y grows upward in these recipes, so the gradient's centre at {26, 38} lies up and left of
    // the star's middle {32, 31}, on the lit side.
    p.fill(s, Paint::radial({26, 38}, 34, Colors::white, Colors::hex(0xFFF1B8)));
    p.outline(s, Colors::hex(0xFFD24A), 2.5f);
}

void paintRing(Painter& p) {
    // Only the blurred shadow is drawn, with no fill on top, which leaves both edges of the ring
    // soft.
    p.shadow(Path::ring({32, 32}, 29, 22), Colors::white, {0, 0}, 2.5f);
}

void paintPuff(Painter& p) {
    Path cloud = Path::circle({32, 28}, 20);
    // The circles are joined into one path, so the glow and the gradient run across the whole
    // cloud instead of starting anew in each circle.
    cloud.add(Path::circle({20, 34}, 13)).add(Path::circle({42, 38}, 15)).add(Path::circle({30, 44}, 12));
    p.shadow(cloud, Colors::withAlpha(Colors::white, 0.9f), {0, 0}, 3);
    p.fill(cloud, Paint::linear({0, 56}, {0, 8}, Colors::white, Colors::hex(0xD6DEE8)));
}

void paintSplinter(Painter& p) {
    Tones wood = tonesOf(Colors::hex(0xC98A4B));
    Path plank = Path::roundedPolygon({{8, 26}, {50, 20}, {58, 30}, {54, 40}, {12, 42}}, 3);
    // The box is the plank's bounding box: x from 8 to 58 gives width 50, y from 20 to 42 gives
    // height 22. Move a corner of the plank and the box has to follow.
    p.fill(plank, litGradient({8, 20, 50, 22}, wood));
    p.stroke(Path::polygon({{16, 33}, {46, 30}}), wood.dark, 2);
    p.outline(plank, wood.ink, 3);
}

void paintSmallCoin(Painter& p) {
    Tones gold = tonesOf(Colors::hex(0xFFC21F));
    // Two equal discs, the side 4 units lower than the face, so a dark rim shows along the bottom
    // edge as the coin's thickness.
    Path side = Path::circle({32, 29}, 27);
    Path face = Path::circle({32, 33}, 27);
    p.fill(side, gold.dark);
    p.fill(face, litGradient({5, 6, 54, 54}, gold));
    // This gradient runs from dark at the top left to light at the bottom right, the reverse of
    // the face, which makes the middle look sunken. The next disc covers all but a ring 2.5 units
    // wide (19 - 16.5).
    p.fill(Path::circle({32, 33}, 19), Paint::linear({18, 48}, {46, 18}, gold.dark, gold.light));
    p.fill(Path::circle({32, 33}, 16.5f), gold.base);
    p.fill(Path::star({32, 33}, 11, 4.8f, 5), tint(gold.light, 0.3f));
    glint(p, {22, 46}, {8, 3.5f}, 40, 0.6f);
    // The outline goes around both discs together and comes last, so no ink line separates the
    // face from the side.
    Path all = side;
    all.add(face);
    p.outline(all, gold.ink, 3);
}

ParticleSystemRenderer* withSprite(ParticleSystem* ps, const char* sprite) {
    // Reuses a renderer that is already on the object, so the system does not end up with two.
    auto* r = ps->gameObject().getComponent<ParticleSystemRenderer>();
    if (!r) r = ps->gameObject().addComponent<ParticleSystemRenderer>();
    r->sprite = SpriteLibrary::load(sprite);
    return r;
}

// A one-shot burst: no steady emission, `count` particles at the start.
void oneShot(ParticleSystem& p, int count, float duration = 0.2f) {
    // Call this first in a setup and set the rest after it. The duration is the length of one
    // play, not the life of a particle: a star of the blast can live 0.8 seconds after a play of
    // 0.2.
    p.looping = false;
    p.duration = duration;
    p.emission.rateOverTime = 0;
    p.emission.bursts = {{0.0f, count}};
}

GameObject* buildBlast(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("blast", parent);
    auto* stars = root->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        oneShot(p, 16);
        p.startLifetime = {0.45f, 0.8f};
        p.startSpeed = {2.5f, 5.0f};
        p.startSize = {0.18f, 0.34f};
        p.startRotation = {0, 360};
        p.drag = 0.95f;
        p.gravityModifier = 0.25f;
        p.shape.shape = ParticleSystem::Shape::Circle;
        p.shape.radius = 0.15f;
        p.startColor = Colors::white;
        p.startColor2 = Colors::hex(0xFFE27A);
        p.colorOverLifetime = {true, ParticleGradient({{0.0f, Colors::white},
                                                       {0.6f, Colors::hex(0xFFE066)},
                                                       {1.0f, Colors::withAlpha(Colors::hex(0xFF9A2E), 0)}})};
        p.sizeOverLifetime = {true, ParticleCurve(1.0f, 0.35f)};
        p.rotationOverLifetime = {true, {-240, 240}};
    });
    withSprite(stars, "fx/star");
    GameObject* ringObj = scene.createObject("ring", &root->transform());
    auto* ring = ringObj->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        // One particle without speed at a single point stays in the centre, so only its growth is
        // seen: from 0.6 to 0.6 * 4.2 = 2.52 in 0.35 seconds, while it fades to nothing.
        oneShot(p, 1);
        p.startLifetime = 0.35f;
        p.startSpeed = 0.0f;
        p.startSize = 0.6f;
        p.shape.shape = ParticleSystem::Shape::Point;
        p.colorOverLifetime = {true, ParticleGradient(Colors::withAlpha(Colors::white, 0.95f),
                                                      Colors::withAlpha(Colors::hex(0xFFF3B0), 0))};
        p.sizeOverLifetime = {true, ParticleCurve(1.0f, 4.2f)};
    });
    withSprite(ring, "fx/ring");
    GameObject* sparkObj = scene.createObject("sparks", &root->transform());
    auto* sparks = sparkObj->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        oneShot(p, 14);
        p.startLifetime = {0.25f, 0.5f};
        p.startSpeed = {4.0f, 7.0f};
        p.startSize = {0.12f, 0.22f};
        p.drag = 0.9f;
        p.shape.shape = ParticleSystem::Shape::Circle;
        p.shape.radius = 0.1f;
        p.startColor = Colors::hex(0xFFF6C8);
        p.colorOverLifetime = {true, ParticleGradient(Colors::white, Colors::withAlpha(Colors::hex(0xFFD24A), 0))};
    });
    withSprite(sparks, "fx/spark");
    // Sits on the root because it watches the systems there and below, ring and sparks included.
    // The root is destroyed once the last particle is gone, so a pointer to a blast must not be
    // kept beyond that.
    root->addComponent<EffectLifetime>();
    return root;
}

// Two bursts at once: puffs that swell and fade, and splinters that gravity pulls down. Unlike the
// blast, it gets no EffectLifetime here, so removing the finished object is left to other code.
GameObject* buildPoof(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("poof", parent);
    auto* puffs = root->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        oneShot(p, 10);
        p.startLifetime = {0.5f, 0.9f};
        p.startSpeed = {0.8f, 2.2f};
        p.startSize = {0.35f, 0.6f};
        p.startRotation = {0, 360};
        p.drag = 0.9f;
        p.shape.shape = ParticleSystem::Shape::Circle;
        p.shape.radius = 0.3f;
        p.colorOverLifetime = {true, ParticleGradient({{0.0f, Colors::white},
                                                       {0.6f, Colors::withAlpha(Colors::hex(0xF2F5FA), 0.8f)},
                                                       {1.0f, Colors::withAlpha(Colors::hex(0xDCE3EC), 0)}})};
        // Puffs grow as they fade: one with start size 0.5 goes from 0.3 to 0.65.
        p.sizeOverLifetime = {true, ParticleCurve(0.6f, 1.3f)};
    });
    withSprite(puffs, "fx/puff");
    GameObject* bits = scene.createObject("splinters", &root->transform());
    auto* splinters = bits->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        oneShot(p, 8);
        p.startLifetime = {0.6f, 0.9f};
        p.startSpeed = {2.5f, 4.5f};
        p.startSize = {0.14f, 0.24f};
        p.startRotation = {0, 360};
        p.gravityModifier = 1.2f;
        p.shape.shape = ParticleSystem::Shape::Cone;
        p.shape.angle = 60;
        p.shape.radius = 0.25f;
        p.colorOverLifetime = {true, ParticleGradient::fadeOut(0.75f)};
        p.rotationOverLifetime = {true, {-420, 420}};
    });
    withSprite(splinters, "fx/splinter");
    return root;
}

// The text is left for the user of the template to fill in, and nothing here moves or removes the
// label.
GameObject* buildRisingText(Scene& scene, Transform* parent) {
    GameObject* root = scene.createObject("risingText", parent);
    auto* text = root->addComponent<TextMesh>();
    text->fontSize = 0.34f;
    text->fontStyle = FontStyle::Bold;
    text->color = Colors::hex(0xFFE45C);
    text->outlineColor = Colors::hex(0x6B3A00);
    text->outlineWidth = 0.045f;
    // Anchored at its left end, the text grows to the right only, so a longer number never runs
    // into the coin, which sits left of the origin.
    text->anchor = TextAnchor::MiddleLeft;
    text->alignment = TextAlignment::Left;
    addSpriteChild(scene, root->transform(), "coin", "fx/coin", {-0.17f, 0.0f, 0.0f}, 0.26f);
    return root;
}

}  // namespace

ParticleSystem* addPayoutBlast(Scene& scene, Transform& parent) {
    GameObject* g = scene.createObject("blast", &parent);
    g->transform().setLocalPosition({0.0f, 0.2f, -0.5f});
    auto* ps = g->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        oneShot(p, 6);
        // Silent until the caller plays it. As looping is off, each play gives one burst of six
        // coins, and the object stays for the next payout.
        p.playOnAwake = false;
        p.startLifetime = {0.5f, 0.7f};
        p.startSpeed = {2.4f, 3.6f};
        p.startSize = {0.16f, 0.22f};
        p.gravityModifier = 0.9f;
        p.shape.shape = ParticleSystem::Shape::Cone;
        p.shape.angle = 28;
        p.shape.radius = 0.3f;
        p.colorOverLifetime = {true, ParticleGradient::fadeOut(0.8f)};
        p.rotationOverLifetime = {true, {-180, 180}};
    });
    withSprite(ps, "fx/coin");
    return ps;
}

ParticleSystem* addPayoutSparkle(Scene& scene, Transform& parent) {
    GameObject* g = scene.createObject(SceneNames::kPayoutParticles, &parent);
    g->transform().setLocalPosition({0.0f, 0.05f, -0.3f});
    auto* ps = g->addComponentWith<ParticleSystem>([](ParticleSystem& p) {
        p.looping = true;
        p.duration = 1.0f;
        p.emission.rateOverTime = 2.5f;
        // The system loops from the start but emits nothing until the caller turns emission on.
        // Once on, 2.5 particles a second living 1.0 to 1.6 seconds keep about 2.5 to 4 of them in
        // view.
        p.emission.enabled = false;
        p.startLifetime = {1.0f, 1.6f};
        p.startSpeed = {0.25f, 0.5f};
        p.startSize = {0.08f, 0.14f};
        p.shape.shape = ParticleSystem::Shape::Box;
        p.shape.boxSize = {1.0f, 0.3f, 0.0f};
        p.startColor = Colors::hex(0xFFF3A6);
        p.startColor2 = Colors::white;
        // Starts transparent as well as ending so, because a steady trickle would otherwise show
        // each sparkle popping in; a particle living 1.6 seconds takes 0.4 to appear.
        p.colorOverLifetime = {true, ParticleGradient({{0.0f, Colors::withAlpha(Colors::white, 0)},
                                                       {0.25f, Colors::white},
                                                       {1.0f, Colors::withAlpha(Colors::hex(0xFFD24A), 0)}})};
        p.sizeOverLifetime = {true, ParticleCurve(0.6f, 1.0f)};
    });
    withSprite(ps, "fx/spark");
    return ps;
}

// Nothing is painted or built here, only listed. The "fx/" paths are repeated as plain strings in
// the builders above, so a renamed sprite has to be changed there too.
void addEffectArt(ArtCatalog& catalog) {
    catalog.addSprite("fx/spark", [] { return fxSprite(paintSpark); });
    catalog.addSprite("fx/star", [] { return fxSprite(paintStar); });
    catalog.addSprite("fx/ring", [] { return fxSprite(paintRing); });
    catalog.addSprite("fx/puff", [] { return fxSprite(paintPuff); });
    catalog.addSprite("fx/splinter", [] { return fxSprite(paintSplinter); });
    catalog.addSprite("fx/coin", [] { return fxSprite(paintSmallCoin); });
    catalog.addTemplate("blast", buildBlast);
    catalog.addTemplate("poof", buildPoof);
    catalog.addTemplate("risingText", buildRisingText);
}

}  // namespace vantrel::art
