/*
 * Draws one canvas tree and hit-tests it with two matching recursive walks, drawNode and hitNode.
 * Both start from what lies above the root: masksAbove gives the masks, groupsAbove the opacity
 * and raycast permission. GroupState is passed down by value, so a change in one branch doesn't
 * reach its siblings, while clips sit on the RenderContext stack and need one pop for each push.
 * hitNode collects graphics in draw order, and raycast reverses them.
 */
#include "engine/ui/CanvasDraw.h"

#include <algorithm>

#include "engine/scene/GameObject.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderView.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/GraphicRaycaster.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/RectMask.h"

namespace vantrel {

namespace {

// A disabled mask, or one on an object without a RectTransform, counts as none; maskRect and
// insideMask rely on this when they dereference rectTransform().
RectMask* maskOn(const GameObject& go) {
    auto* m = go.getComponent<RectMask>();
    return m && m->enabled() && go.rectTransform() ? m : nullptr;
}

Canvas* canvasOn(const GameObject& go) {
    for (auto* c : go.getComponents<Canvas>())
        if (c->enabled()) return c;
    return nullptr;
}

// The mask's rectangle on the target, as an axis-aligned box.
Rect maskRect(const RectMask& m, const RenderView& view) {
    const RectTransform& rt = *m.gameObject().rectTransform();
    Rect r = RectLayout::rect(rt);
    // Padding moves the left, bottom, right and top edges inwards in x, y, z, w order: with r.x 0,
    // width 100, padding.x 10 and padding.z 20, the box spans 10 to 80.
    glm::vec2 lo{r.x + m.padding.x, r.y + m.padding.y};
    glm::vec2 hi{r.x + r.width - m.padding.z, r.y + r.height - m.padding.w};
    glm::mat4 w = rt.worldMatrix();
    glm::vec2 c[4];
    glm::vec2 pts[4] = {lo, {hi.x, lo.y}, hi, {lo.x, hi.y}};
    for (int i = 0; i < 4; ++i) c[i] = view.project(glm::vec3(w * glm::vec4(pts[i], 0, 1)));
    float x0 = std::min({c[0].x, c[1].x, c[2].x, c[3].x}), x1 = std::max({c[0].x, c[1].x, c[2].x, c[3].x});
    float y0 = std::min({c[0].y, c[1].y, c[2].y, c[3].y}), y1 = std::max({c[0].y, c[1].y, c[2].y, c[3].y});
    return Rect{x0, y0, x1 - x0, y1 - y0};
}

bool insideMask(const RectMask& m, Camera* cam, glm::vec2 screen) {
    const RectTransform& rt = *m.gameObject().rectTransform();
    glm::vec2 p;
    if (!RectLayout::screenPointToLocalPoint(rt, screen, cam, p)) return false;
    Rect r = RectLayout::rect(rt);
    return p.x >= r.x + m.padding.x && p.x <= r.x + r.width - m.padding.z && p.y >= r.y + m.padding.y &&
           p.y <= r.y + r.height - m.padding.w;
}

// Groups met on the way down: opacity, and whether pointers still pass into the tree.
struct GroupState {
    float alpha = 1.0f;
    bool raycasts = true;
};

GroupState applyGroups(const GameObject& go, GroupState s) {
    for (auto* g : go.getComponents<CanvasGroup>()) {
        if (!g->enabled()) continue;
        // A parent alpha of 0.5 and a group alpha of 0.5 give 0.25; with ignoreParentGroups the
        // result is 0.5 and the inherited raycast flag is dropped too.
        if (g->ignoreParentGroups) s = GroupState{g->alpha, g->blocksRaycasts};
        else s = GroupState{s.alpha * g->alpha, s.raycasts && g->blocksRaycasts};
    }
    return s;
}

// What the ancestors above the tree's root contribute.
GroupState groupsAbove(const Transform& root) {
    // Starts at the parent because both walks apply the root's own groups themselves; starting at
    // the root would count an alpha of 0.5 twice, as 0.25.
    const Transform* p = root.parent();
    if (!p) return {};
    return GroupState{CanvasGroup::groupAlpha(*p), CanvasGroup::allowsRaycasts(*p)};
}

std::vector<RectMask*> masksAbove(const Transform& root) {
    std::vector<RectMask*> out;
    for (const Transform* t = root.parent(); t; t = t->parent())
        if (auto* m = maskOn(t->gameObject())) out.push_back(m);
    std::reverse(out.begin(), out.end());
    return out;
}

void drawNode(Transform& t, bool isRoot, GroupState groups, RenderContext& ctx, const RenderView& view) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.destroyPending()) return;
    // The root is exempt, since it may sort on its own and would otherwise end its own walk.
    if (!isRoot)
        if (Canvas* c = canvasOn(go); c && c->sortsOnItsOwn()) return;
    groups = applyGroups(go, groups);
    if (groups.alpha <= 0.001f) return;
    for (auto& comp : go.components()) {
        if (comp->destroyPending() || !comp->enabled()) continue;
        if (auto* g = dynamic_cast<Graphic*>(comp.get())) g->drawGraphic(ctx, view, groups.alpha);
        else if (auto* r = dynamic_cast<Renderer*>(comp.get())) r->draw(ctx, view, groups.alpha);
    }
    // The mask is pushed after the object's own components have drawn, so it clips the children
    // and not the object itself.
    RectMask* mask = maskOn(go);
    if (mask) ctx.pushClip(maskRect(*mask, view));
    if (!mask || !ctx.clipEmpty())
        for (Transform* c : t.children()) drawNode(*c, false, groups, ctx, view);
    if (mask) ctx.popClip();
}

struct HitWalk {
    const RenderView& view;
    Camera* camera;
    glm::vec2 screen;
    std::vector<Graphic*> hits;  // in draw order
    glm::vec3 rayOrigin{0.0f}, rayDirection{0.0f, 0.0f, 1.0f};  // the pointer's ray, made once
};

void hitNode(Transform& t, bool isRoot, GroupState groups, bool raycaster, HitWalk& w) {
    GameObject& go = t.gameObject();
    if (!go.activeInHierarchy() || go.destroyPending()) return;
    if (Canvas* c = canvasOn(go)) {
        if (!isRoot && c->sortsOnItsOwn()) return;
        auto* gr = go.getComponent<GraphicRaycaster>();
        // The nearest canvas decides: a nested canvas without an enabled GraphicRaycaster turns
        // hits off below it even when its parent had them on.
        raycaster = gr && gr->enabled();
    }
    groups = applyGroups(go, groups);
    if (!groups.raycasts) return;
    RectTransform* rt = go.rectTransform();
    if (raycaster && rt) {
        glm::vec2 local;
        bool located = false, tested = false;
        for (auto* g : go.getComponents<Graphic>()) {
            if (!g->enabled() || !g->raycastTarget) continue;
            // Graphics on one object share its RectTransform, so the ray is intersected once, and
            // only if an eligible graphic exists.
            if (!tested) {
                located = RectLayout::rayToLocalPoint(*rt, w.rayOrigin, w.rayDirection, local);
                tested = true;
            }
            if (located && g->hits(local)) w.hits.push_back(g);
        }
    }
    if (RectMask* m = maskOn(go); m && !insideMask(*m, w.camera, w.screen)) return;
    for (Transform* c : t.children()) hitNode(*c, false, groups, raycaster, w);
}

}  // namespace

void CanvasDraw::draw(Canvas& canvas, RenderContext& ctx, const RenderView& view) {
    Transform& root = canvas.transform();
    auto masks = masksAbove(root);
    for (RectMask* m : masks) ctx.pushClip(maskRect(*m, view));
    if (!ctx.clipEmpty()) drawNode(root, true, groupsAbove(root), ctx, view);
    for (size_t i = 0; i < masks.size(); ++i) ctx.popClip();
}

void CanvasDraw::raycast(Canvas& canvas, const RenderView& view, Camera* eventCamera, glm::vec2 screen,
                         std::vector<Graphic*>& out) {
    Transform& root = canvas.transform();
    for (RectMask* m : masksAbove(root))
        if (!insideMask(*m, eventCamera, screen)) return;
    HitWalk w{view, eventCamera, screen, {}};
    RectLayout::screenRay(screen, eventCamera, w.rayOrigin, w.rayDirection);
    // hitNode works this flag out again when the root has an enabled canvas, so the value passed
    // here counts only when it has none.
    auto* gr = canvas.gameObject().getComponent<GraphicRaycaster>();
    hitNode(root, true, groupsAbove(root), gr && gr->enabled(), w);
    // Hits drawn as A, B, C are appended as C, B, A behind whatever `out` already holds.
    out.insert(out.end(), w.hits.rbegin(), w.hits.rend());
}

}  // namespace vantrel
