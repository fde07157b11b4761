/*
 * Turns the particles of the system on the same object into screen-space squares, asking that
 * system for their size and colour and the view for their place. Both drawing and bounds read the
 * particle list afresh on each call and keep nothing between frames. Local particles pass through
 * the object's matrix first, world ones are used as they stand. A software context gets one quad
 * per particle, any other a single batch of triangles.
 */
#include "engine/render/ParticleSystemRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/scene/GameObject.h"
#include "engine/paint/Painter.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderView.h"
#include "engine/scene/Transform.h"

namespace vantrel {

SpritePtr ParticleSystemRenderer::defaultSprite() {
    // kept across resets: a picture made once from a pure recipe
    static SpritePtr dot = Sprite::fromRecipe({64, 64}, [](Painter& p) {
        // The radius of 30 leaves a two-pixel margin in the 64-pixel picture. The dot is solid to
        // 45% of that, 13.5 pixels, then fades to transparent white, so the soft rim takes a tint
        // without darkening.
        p.fillCircle({32, 32}, 30, Paint::radial({32, 32}, 30, {{0.0f, Colors::white}, {0.45f, Colors::white},
                                                              {1.0f, Colors::withAlpha(Colors::white, 0.0f)}}));
    });
    return dot;
}

Bounds ParticleSystemRenderer::bounds() const {
    auto* ps = gameObject().getComponent<ParticleSystem>();
    glm::mat4 m = transform().worldMatrix();
    Bounds b(transform().position(), glm::vec3(0.0f));
    if (!ps) return b;
    bool local = ps->simulationSpace == ParticleSystem::SimulationSpace::Local;
    // The first particle replaces the starting box instead of widening it, otherwise the box would
    // stretch back to the object even when its particles have drifted far away.
    bool first = true;
    for (const auto& p : ps->particles()) {
        glm::vec3 w = local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
        float half = ps->sizeOf(p) * 0.5f * (local ? std::abs(transform().lossyScale().x) : 1.0f);
        Bounds pb(w, glm::vec3(half * 2));
        if (first) b = pb;
        else b.encapsulate(pb);
        first = false;
    }
    return b;
}

void ParticleSystemRenderer::draw(RenderContext& ctx, const RenderView& view, float alpha) {
    auto* ps = gameObject().getComponent<ParticleSystem>();
    if (!ps || ps->particles().empty()) return;
    SpritePtr s = sprite ? sprite : defaultSprite();
    bool local = ps->simulationSpace == ParticleSystem::SimulationSpace::Local;
    glm::mat4 m = transform().worldMatrix();
    float sizeScale = local ? std::abs(transform().lossyScale().x) : 1.0f;
    float ppu = view.pixelsPerUnit(transform().position());
    float largest = 0;
    for (const auto& p : ps->particles()) largest = std::max(largest, ps->sizeOf(p));
    // One source serves the whole batch, so it is chosen for the largest particle: 0.5 units at
    // 100 pixels per unit over a 64-pixel sprite asks for a scale of about 0.78.
    Sprite::Source src = s->source(largest * sizeScale * ppu / std::max(1.0f, s->pixelSize().y));
    if (!src.texture) return;
    float u0 = src.x / src.texture->width(), u1 = (src.x + src.w) / src.texture->width();
    float v0 = src.y / src.texture->height(), v1 = (src.y + src.h) / src.texture->height();

    if (ctx.software()) {
        // Upright particles as copies of a dot baked at their pixel size; turned ones as triangles.
        Rect srcRect{src.x, src.y, src.w, src.h};
        for (const auto& p : ps->particles()) {
            glm::vec3 w = local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
            glm::vec2 c;
            if (!view.project(w, c)) continue;
            // An orthographic view has one scale for all depths, so the object's is reused;
            // otherwise it is asked for at each particle's own place.
            float half = ps->sizeOf(p) * sizeScale * (view.orthographic ? ppu : view.pixelsPerUnit(w)) * 0.5f;
            Color col = ps->colorOf(p);
            col.a *= alpha;
            if (half < 0.5f || col.a <= 0.0f) continue;
            float a = glm::radians(p.rotation), cs = std::cos(a) * half, sn = std::sin(a) * half;
            // At rotation 0 these are (half, 0) and (0, -half), right and up on screen, so the
            // corners run bottom left, bottom right, top right, top left.
            glm::vec2 ax{cs, -sn}, ay{-sn, -cs};
            glm::vec2 corners[4] = {c - ax - ay, c + ax - ay, c + ax + ay, c - ax + ay};
            ctx.quad(*src.texture, srcRect, corners, col, true);
        }
        return;
    }
    std::vector<RenderContext::Vertex> verts;
    std::vector<int> idx;
    verts.reserve(ps->particles().size() * 4);
    idx.reserve(ps->particles().size() * 6);
    for (const auto& p : ps->particles()) {
        glm::vec3 w = local ? glm::vec3(m * glm::vec4(p.position, 1.0f)) : p.position;
        glm::vec2 c;
        if (!view.project(w, c)) continue;
        float half = ps->sizeOf(p) * sizeScale * (view.orthographic ? ppu : view.pixelsPerUnit(w)) * 0.5f;
        if (half < 0.05f) continue;
        Color col = ps->colorOf(p);
        col.a *= alpha;
        if (col.a <= 0.0f) continue;
        float a = glm::radians(p.rotation), cs = std::cos(a) * half, sn = std::sin(a) * half;
        // Target y runs down, so a counter-clockwise turn negates the sine.
        glm::vec2 ax{cs, -sn}, ay{-sn, -cs};
        // Taken from the vertex count, not a particle counter, because skipped particles add no
        // vertices. The second square drawn has base 4 and indices 4, 5, 6, 4, 6, 7.
        int base = static_cast<int>(verts.size());
        verts.push_back({c - ax - ay, {u0, v1}, col});
        verts.push_back({c + ax - ay, {u1, v1}, col});
        verts.push_back({c + ax + ay, {u1, v0}, col});
        verts.push_back({c - ax + ay, {u0, v0}, col});
        for (int k : {0, 1, 2, 0, 2, 3}) idx.push_back(base + k);
    }
    ctx.triangles(src.texture, verts, idx);
}

}  // namespace vantrel
