/*
 * Builds the tween sequences that fly art across the screen and keeps named objects findable
 * between calls. A burst makes all its pieces up front, hides each one, lets a pattern append the
 * motion to that piece's own sequence, and inserts the result into the caller's sequence. The
 * patterns draw from one shared random generator, so the order of draws decides what a seeded run
 * looks like. The registry holds references that can outlive their objects, so lookups check for
 * that.
 */
#include "ui/ABAnimation.h"

#include "engine/Engine.h"
#include "engine/anim/Tweens.h"
#include "engine/base/ResetRegistry.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/Image.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kABAnimationResets = ResetRegistry::add("ABAnimation", [] {
    ABAnimation::DefaultFallbackLocation.clear();
});

using SequencePtr = ABAnimation::SequencePtr;

float ABAnimation::range(float lo, float hi) {
    std::uniform_real_distribution<float> d(lo, hi);
    return d(sRandom);
}

// ---- Patterns ------------------------------------------------------------------------------

SequencePtr ABAnimation::Anim_ArcUp(SequencePtr s, Transform& t, glm::vec3 dest, float d) {
    // The axes share one duration but ease differently, which bends the path. Halfway from (0, 0)
    // to (10, 10), InSine has covered about 0.29 and OutSine about 0.71, so the piece is near
    // (2.9, 7.1): it climbs first and drifts sideways later.
    s->append(Tweens::moveX(t, dest.x, d)->setEase(Ease::InSine));
    s->join(Tweens::moveY(t, dest.y, d)->setEase(Ease::OutSine));
    s->join(Tweens::moveZ(t, dest.z, d)->setEase(Ease::Linear));
    return s;
}

SequencePtr ABAnimation::Anim_ArcDown(SequencePtr s, Transform& t, glm::vec3 dest, float d) {
    // The easings of x and y are swapped against Anim_ArcUp, so the same flight passes near (7.1,
    // 2.9) at half time.
    s->append(Tweens::moveX(t, dest.x, d)->setEase(Ease::OutSine));
    s->join(Tweens::moveY(t, dest.y, d)->setEase(Ease::InSine));
    s->join(Tweens::moveZ(t, dest.z, d)->setEase(Ease::Linear));
    return s;
}

SequencePtr ABAnimation::Anim_PopFly(SequencePtr s, Transform& t, glm::vec3 dest, float d) {
    float a = range(-1.5f, 1.5f), b = range(-1.5f, 1.5f);
    // Both ends are inclusive for integers, so the tilt is a whole number of degrees from -20 to
    // 19.
    int r = std::uniform_int_distribution<int>(-20, 19)(sRandom);
    // Relative to where the piece appears, unlike the second leg, which goes to the absolute
    // destination. The legs take 0.66 and 0.33 of `d`, so with d = 1 the piece lands at 0.99 s.
    s->append(Tweens::move(t, {a, b, 0.0f}, 0.66f * d)->setRelative()->setEase(Ease::OutCirc));
    s->join(Tweens::scale(t, 1.75f, 0.66f * d)->setEase(Ease::OutCirc));
    s->join(Tweens::localRotate(t, {0.0f, 0.0f, float(r)}, 0.66f * d)->setEase(Ease::OutCirc));
    s->append(Tweens::move(t, dest, 0.33f * d)->setEase(Ease::InCirc));
    s->join(Tweens::scale(t, 0.5f, 0.33f * d)->setEase(Ease::InCirc));
    return s;
}

SequencePtr ABAnimation::Anim_PopFly3D_Mild(SequencePtr s, Transform& t, glm::vec3 dest, float d) {
    // A zero-length tween sets the size as a step of the sequence; nothing later in this pattern
    // changes it.
    s->append(Tweens::scale(t, 0.1f, 0.0f));
    s->append(Tweens::moveZ(t, range(-5.0f, -2.5f), 0.25f * d)->setRelative()->setEase(Ease::OutQuad));
    s->join(Tweens::localRotate(t, {0.0f, 720.0f, 0.0f}, 0.5f * d, RotateMode::FastBeyond360));
    s->join(Tweens::moveX(t, range(-2.5f, 2.5f), 0.5f * d)->setRelative());
    s->join(Tweens::moveY(t, range(-2.5f, 2.5f), 0.5f * d)->setRelative());
    s->append(Tweens::moveX(t, dest.x, 0.5f * d)->setEase(Ease::Linear));
    s->join(Tweens::moveY(t, dest.y, 0.5f * d)->setEase(Ease::Linear));
    s->join(Tweens::moveZ(t, dest.z, 0.5f * d)->setEase(Ease::InQuad));
    return s;
}

namespace {
// Three full turns about y (1080 degrees) plus up to 45 either way, so y lies between 1035 and
// 1125. `range` is passed in because it is private to the class and this function is not a member.
glm::vec3 tumble(float (*range)(float, float)) {
    return {range(-45.0f, 45.0f), range(-45.0f, 45.0f) + 1080.0f, range(-45.0f, 45.0f)};
}
}  // namespace

SequencePtr ABAnimation::Anim_PopFly3D(SequencePtr s, Transform& t, glm::vec3 dest, float d) {
    s->append(Tweens::scale(t, 0.25f, 0.0f));
    glm::vec3 by{range(-2.5f, 5.0f), range(-2.5f, 2.5f), -5.0f};
    s->append(Tweens::move(t, by, 0.66f * d)->setRelative()->setEase(Ease::OutCirc));
    s->join(Tweens::localRotate(t, tumble(&range), 0.66f * d, RotateMode::FastBeyond360)->setEase(Ease::OutCirc));
    s->append(Tweens::move(t, dest, 0.33f * d)->setEase(Ease::InQuad));
    s->join(Tweens::localRotate(t, {0.0f, 0.0f, 0.0f}, 0.33f * d)->setEase(Ease::InQuad));
    return s;
}

SequencePtr ABAnimation::Anim_FountainFly3D(SequencePtr s, Transform& t, glm::vec3 dest, float d) {
    // Saved before anything is appended, so the sideways drift and the tumble can start together
    // with the rise, while rise and fall follow each other.
    double start = s->duration();
    s->append(Tweens::moveY(t, 2.5f, 0.2f * d)->setRelative()->setEase(Ease::OutSine));
    s->append(Tweens::moveY(t, -10.0f, 0.5f * d)->setRelative()->setEase(Ease::OutBounce));
    s->insert(start, Tweens::moveX(t, range(-2.5f, 2.5f), 0.7f * d)->setRelative()->setEase(Ease::OutCirc));
    s->insert(start, Tweens::localRotate(t, tumble(&range), d, RotateMode::FastBeyond360)->setEase(Ease::OutCirc));
    s->appendInterval(0.1f * d);
    s->append(Tweens::move(t, dest, 0.2f * d)->setEase(Ease::OutSine));
    s->join(Tweens::scale(t, 0.0f, 0.2f * d)->setEase(Ease::InSine));
    return s;
}

// ---- Bursts --------------------------------------------------------------------------------

SequencePtr ABAnimation::SetUpArt(GameObject* g, const ScreenPosition::Source& from) {
    glm::vec3 at = ScreenPosition::Create(from)->position();
    auto q = Tweens::sequence();
    if (!g) return q;
    g->setActive(false);
    Ref<GameObject> art(g);
    // Shown by a callback rather than now, so a delayed piece stays hidden until its turn. The
    // position must be set before the pattern's first relative tween, which starts from it.
    q->appendCallback([art, at] {
        if (!art) return;
        art->setActive(true);
        art->transform().setPosition(at);
    });
    return q;
}

SequencePtr ABAnimation::Burst(SequencePtr s, const AnimationMethod& animationMethod, const ArtGenerator& artGenerator,
                               const ScreenPosition::Source& from, const ScreenPosition::Source& to, int amount,
                               float duration, float interval, OnDestroy onDestroy) {
    if (!s || !animationMethod || !artGenerator) return s;
    glm::vec3 dest = ScreenPosition::Create(to)->position();
    // Read once, before the loop: each insert can lengthen `s`, and a fresh reading would chain
    // the pieces instead of overlapping them.
    double at = s->duration();
    for (int i = 0; i < amount; ++i) {
        GameObject* g = artGenerator();
        // A skipped piece keeps its time slot, because the delay counts `i` and not the pieces
        // made.
        if (!g) continue;
        SequencePtr q = SetUpArt(g, from);
        // The returned sequence is ignored, so a pattern must add its motion to the `q` it is
        // given.
        animationMethod(q, g->transform(), dest, duration);
        Ref<GameObject> art(g);
        q->onComplete([art, onDestroy] {
            // Art destroyed during the flight is not handed to `onDestroy`.
            if (!art) return;
            if (onDestroy) onDestroy(art.get());
            else art->scene().destroy(art.get());
        });
        // With an interval of 0.1, piece 3 starts 0.3 s after `at`.
        q->setDelay(float(i) * interval);
        s->insert(at, q);
    }
    return s;
}

SequencePtr ABAnimation::Burst_Model(SequencePtr s, const AnimationMethod& animationMethod,
                                     const std::string& modelPath, const ScreenPosition::Source& from,
                                     const ScreenPosition::Source& to, int amount, float duration, float interval,
                                     OnDestroy onDestroy) {
    return Burst(std::move(s), animationMethod, [modelPath] { return ModelMaker(modelPath); }, from, to, amount,
                 duration, interval, std::move(onDestroy));
}

SequencePtr ABAnimation::Burst_Sprite(SequencePtr s, const AnimationMethod& animationMethod,
                                      const std::string& spritePath, const ScreenPosition::Source& from,
                                      const ScreenPosition::Source& to, int amount, float duration, float interval,
                                      OnDestroy onDestroy) {
    return Burst(std::move(s), animationMethod, [spritePath] { return SpriteMaker(spritePath); }, from, to, amount,
                 duration, interval, std::move(onDestroy));
}

GameObject* ABAnimation::SpriteMaker(const std::string& spritePath) {
    GameObject* g = Engine::instance().scene().createUIObject(spritePath);
    auto* image = g->addComponent<Image>();
    image->sprite = Helpers::Create<Sprite>(spritePath);
    image->raycastTarget = false;
    // Without a sprite there is no size to take; the object is still returned and flies as a
    // piece.
    if (image->sprite) image->setNativeSize();
    return g;
}

GameObject* ABAnimation::ModelMaker(const std::string& modelPath) { return Helpers::Create(modelPath); }

// ---- Registry ------------------------------------------------------------------------------

Transform* ABAnimation::PGet(const std::string& name) {
    // An entry whose object is gone counts as absent, though it stays in the map until it is
    // replaced or erased.
    auto it = sPersistenceRegistry.find(name);
    return it != sPersistenceRegistry.end() && it->second ? &it->second->transform() : nullptr;
}

bool ABAnimation::PExists(const std::string& name) { return PGet(name) != nullptr; }

Transform* ABAnimation::PGetOrCreate(const std::string& name, const std::string& templatePath) {
    if (Transform* t = PGet(name)) return t;
    GameObject* g = Helpers::Create(templatePath);
    if (!g) return nullptr;
    // Overwrites a stale entry of the same name; a failed creation returns earlier and leaves the
    // registry as it was.
    PRegister(name, &g->transform());
    return &g->transform();
}

void ABAnimation::PRegister(const std::string& name, Transform* t) {
    // Registering a name again replaces the reference without destroying the earlier object; a
    // null transform removes the name.
    if (t) sPersistenceRegistry[name] = &t->gameObject();
    else sPersistenceRegistry.erase(name);
}

// Forgets the name only; the object stays in the scene.
void ABAnimation::PDeregister(const std::string& name) { sPersistenceRegistry.erase(name); }

void ABAnimation::PDestroy(const std::string& name) {
    auto it = sPersistenceRegistry.find(name);
    if (it == sPersistenceRegistry.end()) return;
    // The object may already be gone, in which case only the entry is removed.
    if (GameObject* g = it->second.get()) g->scene().destroy(g);
    sPersistenceRegistry.erase(it);
}

}  // namespace vantrel
