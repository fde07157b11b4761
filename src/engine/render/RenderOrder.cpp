/*
 * Turns a scene into sorted draw lists, one per camera plus a final one for the overlay, and keeps
 * the latest result in a single cache. A request hashes the state of cameras and canvases,
 * compares it with the cached key along with the scene's serial, list version and target size, and
 * builds again only on a difference or when forced. Building collects the views first, then adds
 * the renderers no canvas holds, then the canvases, and sorts each list last. The lists hold plain
 * pointers into the scene and own none of those objects.
 */
#include "engine/render/RenderOrder.h"

#include <algorithm>
#include <cstring>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/RenderCanvas.h"
#include "engine/render/RenderSortingLayer.h"

namespace vantrel {

namespace {

// What the views and the canvas items of an order depend on, beyond the scene's lists.
uint64_t mix(uint64_t h, uint64_t v) { return (h ^ v) * 0x100000001b3ull; }
// Hashes the bit pattern, so the smallest change of value counts; 0.0 and -0.0 hash differently,
// which costs at most one needless rebuild.
uint64_t mixFloat(uint64_t h, float f) {
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    return mix(h, bits);
}

// Folds the values in one after another, so the order of the objects matters as well as their
// state. Anything build() newly reads from a camera or a canvas has to be mixed in here too, or
// frame() keeps returning the old order after it changes.
uint64_t viewsSignature(Scene& scene) {
    uint64_t h = 0xcbf29ce484222325ull;
    for (Camera* c : scene.findObjectsOfType<Camera>()) {
        h = mix(h, reinterpret_cast<uintptr_t>(c));
        h = mix(h, c->cullingMask);
        h = mix(h, c->orthographic);
        for (float f : {c->depth, c->orthographicSize, c->fieldOfView, c->nearClipPlane, c->farClipPlane, c->rect.x,
                        c->rect.y, c->rect.width, c->rect.height, c->backgroundColor.r, c->backgroundColor.g,
                        c->backgroundColor.b, c->backgroundColor.a})
            h = mixFloat(h, f);
        const glm::mat4& m = c->transform().worldMatrix();
        for (int i = 0; i < 4; ++i)
            for (int j = 0; j < 4; ++j) h = mixFloat(h, m[i][j]);
    }
    for (RenderCanvas* c : scene.findObjectsOfType<RenderCanvas>()) {
        h = mix(h, reinterpret_cast<uintptr_t>(c));
        bool item = c->drawsAsItem();
        h = mix(h, item);
        // The flag is mixed in before this skip, so a canvas that starts or stops drawing as an
        // item changes the hash, while the placement of one that doesn't is ignored.
        if (!item) continue;
        h = mix(h, static_cast<uint64_t>(c->placementMode()));
        h = mix(h, static_cast<uint64_t>(c->sortingLayerValue()));
        h = mix(h, static_cast<uint64_t>(c->sortingOrderValue()));
        h = mix(h, reinterpret_cast<uintptr_t>(c->placementCamera()));
        h = mix(h, static_cast<uint64_t>(c->placementLayer()));
        h = mixFloat(h, c->placementDistance());
        // Only world-space canvases take their depth from their position; in the other modes a
        // move can't alter the order.
        if (c->placementMode() == RenderMode::WorldSpace) {
            glm::vec3 p = c->transform().position();
            h = mixFloat(mixFloat(mixFloat(h, p.x), p.y), p.z);
        }
    }
    return h;
}

struct FrameOrder {
    uint64_t scene = 0;
    uint64_t lists = 0;
    uint64_t signature = 0;
    // No real target has a negative size, so the first request never matches and always builds.
    glm::ivec2 target{-1};
    std::vector<RenderOrderView> views;
};

FrameOrder& frameOrder() {
    // kept across resets: only a cache
    static auto* f = new FrameOrder();  // never destroyed: it is only a cache
    return *f;
}

}  // namespace

// The reference points into the shared cache: the next rebuild, for whichever scene or size,
// replaces what it shows.
const std::vector<RenderOrderView>& RenderOrder::frame(Scene& scene, glm::ivec2 target, bool fresh) {
    FrameOrder& f = frameOrder();
    // Computed even when `fresh` forces a build, because it is stored below and later calls
    // compare against it.
    uint64_t signature = viewsSignature(scene);
    if (fresh || f.scene != scene.serial() || f.lists != scene.listsVersion() || f.signature != signature ||
        f.target != target) {
        f.views = build(scene, target);
        f.scene = scene.serial();
        f.lists = scene.listsVersion();
        f.signature = signature;
        f.target = target;
    }
    return f.views;
}

bool RenderOrder::insideCanvas(const Renderer& r) {
    // Starts at the renderer's own object, so a canvas on that same object counts too.
    for (const Transform* t = &r.transform(); t; t = t->parent())
        for (auto* c : t->gameObject().getComponents<RenderCanvas>())
            if (c->enabled()) return true;
    return false;
}

std::vector<RenderOrderView> RenderOrder::build(Scene& scene, glm::ivec2 target) {
    std::vector<RenderOrderView> views;
    for (Camera* cam : Camera::allCameras()) {
        RenderOrderView v;
        v.view = RenderView::forCamera(*cam, target);
        v.camera = cam;
        v.background = cam->backgroundColor;
        views.push_back(std::move(v));
    }
    RenderOrderView overlay;
    overlay.view = RenderView::overlay(target);
    size_t seq = 0;

    // Objects holding an enabled canvas: a renderer under one draws with its canvas.
    std::vector<const GameObject*> holders;
    for (RenderCanvas* c : scene.findObjectsOfType<RenderCanvas>()) holders.push_back(&c->gameObject());
    // Same upward walk as insideCanvas(), but against the list gathered once above, and skipped
    // altogether when the scene has no canvas.
    auto underCanvas = [&holders](const Renderer& r) {
        if (holders.empty()) return false;
        for (const Transform* t = &r.transform(); t; t = t->parent())
            if (std::find(holders.begin(), holders.end(), &t->gameObject()) != holders.end()) return true;
        return false;
    };
    for (Renderer* r : scene.findObjectsOfType<Renderer>()) {
        // Counted before the skips, so a number is the renderer's place in the scene's list and
        // doesn't shift when another one is disabled.
        ++seq;
        if (!r->enabled() || underCanvas(*r)) continue;
        int layer = r->gameObject().layer();
        glm::vec3 at = r->transform().position();
        // One renderer can land in several views, each time with the depth measured from that
        // view.
        for (auto& v : views)
            if (v.camera->sees(layer))
                v.items.push_back({r, nullptr, SortingLayer::layerValue(r->sortingLayerID), r->sortingOrder,
                                   v.view.depth(at), seq});
    }
    for (RenderCanvas* c : scene.findObjectsOfType<RenderCanvas>()) {
        // Continues the renderers' count: after 3 renderers the first canvas gets 4, so on a full
        // tie canvases draw above renderers.
        ++seq;
        if (!c->drawsAsItem()) continue;
        RenderItem item{nullptr, c, c->sortingLayerValue(), c->sortingOrderValue(), 0.0f, seq};
        switch (c->placementMode()) {
            case RenderMode::ScreenSpaceOverlay: overlay.items.push_back(item); break;
            case RenderMode::ScreenSpaceCamera:
                // A canvas whose camera has no view in this frame is listed nowhere.
                for (auto& v : views)
                    if (v.camera == c->placementCamera()) {
                        item.depth = c->placementDistance();
                        v.items.push_back(item);
                    }
                break;
            case RenderMode::WorldSpace:
                for (auto& v : views)
                    if (v.camera->sees(c->placementLayer())) {
                        item.depth = v.view.depth(c->transform().position());
                        v.items.push_back(item);
                    }
                break;
        }
    }
    // Added only now because the loops above dereference `v.camera`, which is null here. It also
    // means the result is never empty, and the render pass relies on that when it reads the first
    // view.
    views.push_back(std::move(overlay));
    for (auto& v : views)
        std::stable_sort(v.items.begin(), v.items.end(), [](const RenderItem& a, const RenderItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            // Larger depth first: at equal layer and order, an item at 10 is drawn before one at
            // 4, and the nearer one covers it.
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.sequence < b.sequence;
        });
    return views;
}

}  // namespace vantrel
