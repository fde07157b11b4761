/*
 * Stages a short merge animation on an overlay canvas: two equal items slide together, the next
 * level pops out, coins fly and the captions pulse. The constructor creates all the elements once,
 * and pose() then sets their positions, scales and opacities. Each pose is computed from the phase
 * and the frame size alone, with nothing carried over from the previous one, so phases may be
 * posed in any order.
 */
#include "PromoScene.h"

#include <algorithm>
#include <cmath>

#include "art/ArtPaths.h"
#include "engine/Engine.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"

using namespace vantrel;

// The match is exact and case-sensitive, and an unknown product gives null, which must be checked
// before a PromoScene is built from it. The table is static, so the pointer stays valid.
const PromoLook* PromoLook::of(std::string_view product) {
    static const PromoLook looks[] = {
        {"vantrel", "VANTREL", "Merge. Idle. Grow.", ArtPaths::kBackgroundSunset, 5, Colors::hex(0xFFD166)},
        {"pebbleharbor", "PEBBLE HARBOR", "Stack the stones, fill the bay.", ArtPaths::kBackgroundMeadow, 9,
         Colors::hex(0x7FD8F2)},
        {"skywardbakery", "SKYWARD BAKERY", "Bake above the clouds.", ArtPaths::kBackgroundSunset, 13,
         Colors::hex(0xFFA8C5)},
        {"mossandmortar", "MOSS & MORTAR", "Grow a garden of stone.", ArtPaths::kBackgroundNight, 17,
         Colors::hex(0x9BE27A)},
    };
    for (const PromoLook& look : looks)
        if (look.product == product) return &look;
    return nullptr;
}

namespace {

// Both anchors sit on one point, which makes sizeDelta the element's actual size.
RectTransform* element(Transform* parent, const char* name, glm::vec2 anchor, glm::vec2 size) {
    GameObject* go = Engine::instance().scene().createUIObject(name, parent);
    RectTransform* rt = go->rectTransform();
    rt->anchorMin = rt->anchorMax = anchor;
    rt->sizeDelta = size;
    return rt;
}

Image* picture(Transform* parent, const char* name, const std::string& sprite, glm::vec2 anchor, glm::vec2 size) {
    auto* image = element(parent, name, anchor, size)->gameObject().addComponent<Image>();
    image->sprite = SpriteLibrary::load(sprite);
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

Text* caption(Transform* parent, const char* name, const std::string& text, float size, glm::vec2 anchor,
              glm::vec2 box, Color color) {
    auto* t = element(parent, name, anchor, box)->gameObject().addComponent<Text>();
    t->text = text;
    t->fontSize = size;
    t->fontStyle = FontStyle::Bold;
    t->alignment = TextAnchor::MiddleCenter;
    t->color = color;
    t->outlineColor = Colors::hex(0x26305A);
    // The outline grows with the letters, so the look holds at any frame size: size 28 gets a
    // width of 2.
    t->outlineWidth = size / 14.0f;
    t->raycastTarget = false;
    return t;
}

// Eases from 0 at `a` to 1 at `b`, flat at both ends; `a` must be below `b`. A quarter of the way
// gives 0.0625 * 2.5, about 0.16.
float smooth(float a, float b, float x) {
    float t = std::clamp((x - a) / (b - a), 0.0f, 1.0f);
    return t * t * (3 - 2 * t);
}

// A spring-like overshoot from 0 to 1 over `t` in 0..1.
float pop(float t) {
    // Callers pass times before the start and after the end, so both sides are pinned. In between
    // the value passes 1: at t = 0.5 it is about 1.09.
    if (t <= 0) return 0;
    if (t >= 1) return 1;
    return 1 + std::sin(t * 3.14159f * 1.5f) * (1 - t) * 0.6f - (1 - t) * (1 - t) * (1 - t);
}

void setScale(Image* image, float s) { image->transform().setLocalScale(glm::vec3(s, s, 1)); }

}  // namespace

PromoScene::PromoScene(glm::ivec2 size, const PromoLook& look) : _size(size) {
    Scene& scene = Engine::instance().scene();
    GameObject* root = scene.createUIObject("PromoCanvas");
    root->addComponent<Canvas>()->renderMode = RenderMode::ScreenSpaceOverlay;
    Transform* t = &root->transform();

    // Stretched anchors with a zero size delta cover the whole canvas, and giving up the aspect
    // ratio avoids bare edges.
    auto* back = picture(t, "Background", look.background, {0.5f, 0.5f}, {0, 0});
    back->preserveAspect = false;
    back->rectTransform()->anchorMin = {0, 0};
    back->rectTransform()->anchorMax = {1, 1};

    // Items are sized from the height. They, the merged item and the coins share one anchor, so
    // the offsets in pose() all start from the same point.
    float item = _size.y * 0.42f;
    _left = picture(t, "Left", ArtPaths::loot(look.fromLevel), {0.5f, 0.36f}, {item, item});
    _right = picture(t, "Right", ArtPaths::loot(look.fromLevel), {0.5f, 0.36f}, {item, item});
    _merged = picture(t, "Merged", ArtPaths::loot(look.fromLevel + 1), {0.5f, 0.36f}, {item * 1.15f, item * 1.15f});
    for (int i = 0; i < 6; ++i)
        _coins[i] = picture(t, "Coin", ArtPaths::kIconCoin, {0.5f, 0.36f}, {_size.y * 0.1f, _size.y * 0.1f});
    // A long title is set smaller, so that it keeps a margin on both sides.
    const float letters = static_cast<float>(std::max<size_t>(1, look.title.size()));
    // At 1920x1080 the height allows 172.8, which 7 letters keep, while 14 letters are cut to
    // about 150.9. Counting at least one letter avoids a division by zero.
    const float titleSize = std::min(_size.y * 0.16f, _size.x * 1.1f / letters);
    _title = caption(t, "Title", look.title, titleSize, {0.5f, 0.84f}, {_size.x, _size.y * 0.22f}, look.titleColor);
    _tagline = caption(t, "Tagline", look.tagline, _size.y * 0.075f, {0.5f, 0.68f}, {_size.x, _size.y * 0.12f},
                       Colors::white);
}

void PromoScene::pose(float phase) {
    // 0.00-0.40 the two slide together, 0.40 the merge, 0.40-0.85 the new level shows and pays,
    // 0.85-1.00 it shrinks away as the pair comes back.
    float apart = _size.x * 0.3f;
    // The slide is complete at 0.4, the moment the pair is hidden and the merged item appears.
    float slide = smooth(0.05f, 0.4f, phase);
    float back = smooth(0.85f, 1.0f, phase);
    float gap = phase < 0.4f ? apart * (1 - slide) : apart * (1 - back);
    bool pairShown = phase < 0.4f || phase >= 0.85f;
    // Two full swings per phase range, at most 1.5% of the height; the items take opposite signs,
    // so one rises as the other sinks.
    float bob = std::sin(phase * 6.2832f * 2) * _size.y * 0.015f;
    _left->rectTransform()->anchoredPosition = {-gap - _size.y * 0.05f, bob};
    _right->rectTransform()->anchoredPosition = {gap + _size.y * 0.05f, -bob};
    _left->color.a = _right->color.a = pairShown ? (phase >= 0.85f ? back : 1.0f) : 0.0f;

    // The new level pops out of the pair's meeting point from half its size, so the merge
    // never leaves the stage empty.
    float grow = 0.5f + 0.5f * pop((phase - 0.4f) / 0.12f);
    // Growth has settled at 1 by phase 0.52, long before this starts, so the two factors never
    // compete.
    float shrink = 1 - smooth(0.85f, 0.97f, phase);
    _merged->color.a = phase >= 0.4f ? shrink : 0.0f;
    // The floor keeps the scale from reaching zero; by then the item is fully transparent.
    setScale(_merged, std::max(0.01f, grow * shrink));

    for (int i = 0; i < 6; ++i) {
        // Launches are staggered from 0.45 to 0.65, and each flight lasts 0.3, so the last coin is
        // gone by 0.95.
        float start = 0.45f + i * 0.04f;
        float u = std::clamp((phase - start) / 0.3f, 0.0f, 1.0f);
        // Even coins go left and odd ones right. The integer division pairs them at reaches of
        // 0.6, 0.85 and 1.1.
        float side = (i % 2 == 0 ? -1.0f : 1.0f) * (0.6f + 0.25f * static_cast<float>(i / 2));
        // The height factor peaks at 0.64 when u = 0.8 and ends at 0.6, so coins rise and just
        // begin to fall.
        glm::vec2 p{side * u * _size.y * 0.45f, (u * 1.6f - u * u) * _size.y * 0.55f};
        _coins[i]->rectTransform()->anchoredPosition = p;
        // Without the u > 0 test, coins still waiting to launch would show at full opacity.
        _coins[i]->color.a = u > 0 && u < 1 ? 1.0f - u * u : 0.0f;
    }
    // The title swells by roughly 6% after the merge and is back to its normal size by 0.8.
    float pulse = 1 + 0.06f * pop((phase - 0.42f) / 0.2f) * (1 - smooth(0.6f, 0.8f, phase));
    _title->transform().setLocalScale(glm::vec3(pulse, pulse, 1));
    // Opacity swings once between 0.7 and 1, so the tagline never disappears.
    _tagline->color.a = 0.85f + 0.15f * std::sin(phase * 6.2832f);
}
