#include "engine/render/RenderOrder.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/scene/Scene.h"
#include "engine/render/RenderCanvas.h"
#include "engine/render/RenderSortingLayer.h"

namespace vantrel {

bool RenderOrder::insideCanvas(const Renderer& r) {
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

    for (Renderer* r : scene.findObjectsOfType<Renderer>()) {
        ++seq;
        if (!r->enabled() || insideCanvas(*r)) continue;
        int layer = r->gameObject().layer();
        glm::vec3 at = r->transform().position();
        for (auto& v : views)
            if (v.camera->sees(layer))
                v.items.push_back({r, nullptr, SortingLayer::layerValue(r->sortingLayerID), r->sortingOrder,
                                   v.view.depth(at), seq});
    }
    for (RenderCanvas* c : scene.findObjectsOfType<RenderCanvas>()) {
        ++seq;
        if (!c->drawsAsItem()) continue;
        RenderItem item{nullptr, c, c->sortingLayerValue(), c->sortingOrderValue(), 0.0f, seq};
        switch (c->placementMode()) {
            case RenderMode::ScreenSpaceOverlay: overlay.items.push_back(item); break;
            case RenderMode::ScreenSpaceCamera:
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
    views.push_back(std::move(overlay));
    for (auto& v : views)
        std::stable_sort(v.items.begin(), v.items.end(), [](const RenderItem& a, const RenderItem& b) {
            if (a.layer != b.layer) return a.layer < b.layer;
            if (a.order != b.order) return a.order < b.order;
            if (a.depth != b.depth) return a.depth > b.depth;
            return a.sequence < b.sequence;
        });
    return views;
}

}  // namespace vantrel
