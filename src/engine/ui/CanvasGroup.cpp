/*
 * Combines the groups that apply to an element by walking from it up to the root and stopping
 * early where nothing higher can count.
 */
#include "engine/ui/CanvasGroup.h"

#include "engine/scene/GameObject.h"

namespace vantrel {

namespace {
template <class Fn>
void walkGroups(const Transform& t, Fn&& fn) {
    for (const Transform* cur = &t; cur; cur = cur->parent()) {
        for (auto* g : cur->gameObject().getComponents<CanvasGroup>()) {
            if (!g->enabled()) continue;
            // A callback returns false to end the walk once its answer is settled; groupAlpha
            // needs every factor and so always returns true.
            if (!fn(*g)) return;
            if (g->ignoreParentGroups) return;
        }
    }
}
}  // namespace

float CanvasGroup::groupAlpha(const Transform& t) {
    float a = 1.0f;
    walkGroups(t, [&](const CanvasGroup& g) {
        a *= g.alpha;
        return true;
    });
    return a;
}

bool CanvasGroup::allowsInteraction(const Transform& t) {
    bool ok = true;
    walkGroups(t, [&](const CanvasGroup& g) {
        ok = g.interactable;
        return ok;
    });
    return ok;
}

bool CanvasGroup::allowsRaycasts(const Transform& t) {
    bool ok = true;
    walkGroups(t, [&](const CanvasGroup& g) {
        ok = g.blocksRaycasts;
        return ok;
    });
    return ok;
}

}  // namespace vantrel
