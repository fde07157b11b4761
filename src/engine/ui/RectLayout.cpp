/*
 * Works out sizes, rectangles and positions from anchors, pivots and offsets, and maps screen
 * points onto an element's plane. Sizes are not cached: size climbs through the parents on every
 * call, and rect, layoutPosition and the hit test build on it. place is where a layout result is
 * written back to the transform, and it keeps a static table of what it last wrote so that it can
 * tell an outside move from its own.
 */
#include "engine/ui/RectLayout.h"

#include <memory>
#include <unordered_map>

#include "engine/scene/GameObject.h"

namespace vantrel {

namespace {

struct Placed {
    std::weak_ptr<void> owner;  // the element's object; a new object at the same address differs
    glm::vec2 written{0.0f};
};

std::unordered_map<const RectTransform*, Placed>& placedTable() {
    // kept across resets: keyed by live objects; entries of dead ones are swept
    static std::unordered_map<const RectTransform*, Placed> t;
    return t;
}

bool sameOwner(const std::weak_ptr<void>& a, const std::weak_ptr<void>& b) {
    // Neither pointer owned before the other means both share one control block, which identifies
    // the object even where an address has been reused.
    return !a.owner_before(b) && !b.owner_before(a);
}

const RectTransform* parentRect(const RectTransform& rt) {
    Transform* p = rt.parent();
    return p ? p->gameObject().rectTransform() : nullptr;
}

}  // namespace

glm::vec2 RectLayout::parentSize(const RectTransform& rt) {
    const RectTransform* p = parentRect(rt);
    return p ? size(*p) : glm::vec2(0.0f);
}

// Recurses through parentSize until a parent has no RectTransform; there the parent size is zero.
glm::vec2 RectLayout::size(const RectTransform& rt) { return rt.sizeIn(parentSize(rt)); }

Rect RectLayout::rect(const RectTransform& rt) {
    glm::vec2 s = size(rt);
    return Rect{-rt.pivot.x * s.x, -rt.pivot.y * s.y, s.x, s.y};
}

glm::vec2 RectLayout::layoutPosition(const RectTransform& rt) {
    const RectTransform* p = parentRect(rt);
    if (!p) return rt.anchoredPosition;
    glm::vec2 ps = size(*p);
    glm::vec2 parentMin = -p->pivot * ps;
    // With a parent 200 wide and pivot 0.5, parentMin is -100; anchors 0.25 and 0.75 give -50 and
    // 50, and a pivot of 0.5 puts the reference point at 0.
    glm::vec2 anchorLo = parentMin + rt.anchorMin * ps, anchorHi = parentMin + rt.anchorMax * ps;
    return anchorLo + (anchorHi - anchorLo) * rt.pivot + rt.anchoredPosition;
}

void RectLayout::worldCorners(const RectTransform& rt, glm::vec3 out[4]) {
    Rect r = rect(rt);
    glm::mat4 m = rt.worldMatrix();
    glm::vec2 c[4] = {{r.x, r.y}, {r.x, r.y + r.height}, {r.x + r.width, r.y + r.height}, {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = glm::vec3(m * glm::vec4(c[i], 0, 1));
}

void RectLayout::place(RectTransform& rt) {
    auto& table = placedTable();
    // kept across resets: only paces the sweep
    static int calls = 0;
    // Dead entries may linger between sweeps, because the test for known below rejects an expired
    // owner.
    if (++calls % 4096 == 0) std::erase_if(table, [](auto& e) { return e.second.owner.expired(); });

    std::weak_ptr<void> owner = rt.gameObject().lifeToken();
    glm::vec3 lp = rt.localPosition();
    auto it = table.find(&rt);
    bool known = it != table.end() && !it->second.owner.expired() && sameOwner(it->second.owner, owner);
    // Where the pivot would sit with a zero anchoredPosition; it shifts when the parent is
    // resized.
    glm::vec2 reference = layoutPosition(rt) - rt.anchoredPosition;
    // With reference 10 and 30 written last time, a tween that sets x to 35 turns anchoredPosition
    // into 25. A resized parent changes only reference, so the anchored position stays and the
    // element follows. On a first placement anchoredPosition wins.
    if (known && glm::vec2(lp) != it->second.written) rt.anchoredPosition = glm::vec2(lp) - reference;
    glm::vec2 placed = reference + rt.anchoredPosition;
    if (placed != glm::vec2(lp)) rt.setLocalPosition({placed, lp.z});
    table[&rt] = Placed{owner, placed};
}

void RectLayout::setSizeWithCurrentAnchors(RectTransform& rt, int axis, float s) {
    glm::vec2 ps = parentSize(rt);
    // Solves the size formula for sizeDelta: a parent of 400 with anchors 0 and 1 and a wanted
    // size of 300 gives -100.
    rt.sizeDelta[axis] = s - (rt.anchorMax[axis] - rt.anchorMin[axis]) * ps[axis];
}

void RectLayout::setInsetAndSizeFromParentEdge(RectTransform& rt, Edge edge, float inset, float s) {
    int axis = (edge == Edge::Top || edge == Edge::Bottom) ? 1 : 0;
    bool fromEnd = edge == Edge::Top || edge == Edge::Right;
    float a = fromEnd ? 1.0f : 0.0f;
    rt.anchorMin[axis] = a;
    rt.anchorMax[axis] = a;
    rt.sizeDelta[axis] = s;
    // Right edge, inset 10, size 100, pivot 0.5: the pivot lands at -60, so the element's right
    // side is at -10.
    rt.anchoredPosition[axis] = fromEnd ? -inset - s * (1.0f - rt.pivot[axis]) : inset + s * rt.pivot[axis];
}

void RectLayout::stretch(RectTransform& rt) {
    rt.anchorMin = {0, 0};
    rt.anchorMax = {1, 1};
    rt.sizeDelta = {0, 0};
    rt.anchoredPosition = {0, 0};
}

bool RectLayout::screenPointToLocalPoint(const RectTransform& rt, glm::vec2 screen, const Camera* camera,
                                         glm::vec2& local) {
    glm::vec3 origin, dir;
    screenRay(screen, camera, origin, dir);
    return rayToLocalPoint(rt, origin, dir, local);
}

void RectLayout::screenRay(glm::vec2 screen, const Camera* camera, glm::vec3& origin, glm::vec3& dir) {
    if (camera) {
        Ray r = camera->screenPointToRay({screen, 0.0f});
        origin = r.origin;
        dir = r.direction;
    } else {
        origin = {screen, -1e5f};
        dir = {0, 0, 1};
    }
}

bool RectLayout::rayToLocalPoint(const RectTransform& rt, glm::vec3 origin, glm::vec3 dir, glm::vec2& local) {
    glm::mat4 inv = glm::inverse(rt.worldMatrix());
    glm::vec3 o = glm::vec3(inv * glm::vec4(origin, 1.0f));
    // The zero w keeps the matrix's translation out of the direction.
    glm::vec3 d = glm::vec3(inv * glm::vec4(dir, 0.0f));
    // A ray parallel to the plane has no meeting point, and local is left unwritten.
    if (std::abs(d.z) < 1e-9f) return false;
    float t = -o.z / d.z;
    glm::vec3 hit = o + d * t;
    local = glm::vec2(hit);
    return true;
}

bool RectLayout::containsScreenPoint(const RectTransform& rt, glm::vec2 screen, const Camera* camera) {
    glm::vec2 p;
    if (!screenPointToLocalPoint(rt, screen, camera, p)) return false;
    Rect r = rect(rt);
    return p.x >= r.x && p.x <= r.x + r.width && p.y >= r.y && p.y <= r.y + r.height;
}

glm::vec2 RectLayout::worldToScreenPoint(const Camera* camera, glm::vec3 world) {
    if (!camera) return glm::vec2(world);
    return glm::vec2(camera->worldToScreenPoint(world));
}

}  // namespace vantrel
