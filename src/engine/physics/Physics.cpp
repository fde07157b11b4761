/*
 * Runs a ray against the scene's listed colliders and sorts what it meets by distance. The
 * single-hit query takes the front of that full list, so both agree on ties.
 */
#include "engine/physics/Physics.h"

#include <algorithm>

#include "engine/physics/Collider.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace vantrel {

std::vector<RaycastHit> Physics::raycastAll(const Ray& ray, float maxDistance, int layerMask) {
    std::vector<RaycastHit> hits;
    // Written as a negation so that NaN is refused along with negative distances.
    if (!(maxDistance >= 0.0f)) return hits;
    for (Collider* c : Stage::scene().findObjectsOfType<Collider>()) {
        if (!c->enabled() || !inMask(c->gameObject().layer(), layerMask)) continue;
        if (auto h = c->raycast(ray, maxDistance))
            hits.push_back(RaycastHit{c, h->point, h->normal, h->distance, &c->transform()});
    }
    // A stable sort keeps the list's order for equal distances.
    std::stable_sort(hits.begin(), hits.end(),
                     [](const RaycastHit& a, const RaycastHit& b) { return a.distance < b.distance; });
    return hits;
}

RaycastHit Physics::raycast(const Ray& ray, float maxDistance, int layerMask) {
    auto hits = raycastAll(ray, maxDistance, layerMask);
    return hits.empty() ? RaycastHit{} : hits.front();
}

}  // namespace vantrel
