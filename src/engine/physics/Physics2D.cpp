/*
 * Runs point and ray queries over the scene's 2D colliders. Both kinds go through forEachCollider
 * for filtering, then sort stably, and the single-result versions return the front of the full
 * list. A ray without length is answered as a point query.
 */
#include "engine/physics/Physics2D.h"

#include <algorithm>

#include "engine/physics/Collider2D.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Stage.h"

namespace vantrel {

namespace {

// Calls fn for the enabled colliders whose layer is in the mask, in the scene's list order.
template <class Fn>
void forEachCollider(int layerMask, Fn&& fn) {
    for (Collider2D* c : Stage::scene().findObjectsOfType<Collider2D>())
        if (c->enabled() && Physics::inMask(c->gameObject().layer(), layerMask)) fn(c);
}

}  // namespace

std::vector<Collider2D*> Physics2D::overlapPointAll(glm::vec2 point, int layerMask) {
    std::vector<Collider2D*> out;
    forEachCollider(layerMask, [&](Collider2D* c) {
        if (c->overlapPoint(point)) out.push_back(c);
    });
    // The smallest world z comes first, so overlapPoint returns that collider.
    std::stable_sort(out.begin(), out.end(), [](Collider2D* a, Collider2D* b) { return a->depth() < b->depth(); });
    return out;
}

Collider2D* Physics2D::overlapPoint(glm::vec2 point, int layerMask) {
    auto all = overlapPointAll(point, layerMask);
    return all.empty() ? nullptr : all.front();
}

std::vector<RaycastHit2D> Physics2D::raycastAll(glm::vec2 origin, glm::vec2 direction, float distance,
                                                int layerMask) {
    std::vector<RaycastHit2D> hits;
    // Refuses negative distances and NaN.
    if (!(distance >= 0.0f)) return hits;
    float len = glm::length(direction);
    // There is no direction to normalise, or no way to travel, so the colliders under the origin
    // are returned at distance 0.
    if (distance == 0.0f || len <= 0.0f) {
        for (Collider2D* c : overlapPointAll(origin, layerMask))
            hits.push_back(RaycastHit2D{c, origin, 0.0f, &c->transform()});
        return hits;
    }
    // The colliders need a unit direction. Its length does not extend the ray: (0,5) with distance
    // 2 reaches 2 units.
    glm::vec2 dir = direction / len;
    forEachCollider(layerMask, [&](Collider2D* c) {
        if (auto h = c->raycast(origin, dir, distance)) hits.push_back(RaycastHit2D{c, h->point, h->distance, &c->transform()});
    });
    std::stable_sort(hits.begin(), hits.end(), [](const RaycastHit2D& a, const RaycastHit2D& b) {
        // Ties are common here, since every shape containing the origin reports 0; the smaller z
        // then goes first.
        if (a.distance != b.distance) return a.distance < b.distance;
        return a.collider->depth() < b.collider->depth();
    });
    return hits;
}

RaycastHit2D Physics2D::raycast(glm::vec2 origin, glm::vec2 direction, float distance, int layerMask) {
    auto hits = raycastAll(origin, direction, distance, layerMask);
    return hits.empty() ? RaycastHit2D{} : hits.front();
}

}  // namespace vantrel
