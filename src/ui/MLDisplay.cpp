/*
 * An expression is walked recursively down to its tokens, and each one gets a copy of the
 * template, parented here and remembered in a list. Clearing and animating both work from that
 * list, whose references may have gone empty if a display was destroyed elsewhere.
 */
#include "ui/MLDisplay.h"

#include "engine/scene/GameObject.h"
#include "engine/platform/Log.h"
#include "engine/scene/Scene.h"
#include "ui/SceneHelpers.h"
#include "zml/ZorvaneMLLeaf.h"

namespace vantrel {

IMLDisplayChicklet* MLDisplay::chickletOf(GameObject& g) {
    for (auto& c : g.components())
        if (!c->destroyPending())
            if (auto* chicklet = dynamic_cast<IMLDisplayChicklet*>(c.get())) return chicklet;
    return nullptr;
}

void MLDisplay::display(const ZorvaneMLPtr& payout, bool clearChildren) {
    if (clearChildren) clear();
    if (payout)
        if (const auto* tokens = payout->tokens()) {
            // The nested calls pass false, otherwise each token would clear away the displays of
            // those before it.
            for (const auto& token : *tokens) display(token, false);
            return;
        }
    GameObject* g = Helpers::Create(_tokenPrefab);
    if (!g) return;
    // The cast gives null for a null payout or one that is not a leaf; a display is still made for
    // it.
    if (IMLDisplayChicklet* chicklet = chickletOf(*g))
        chicklet->setToken(std::dynamic_pointer_cast<ZorvaneMLLeaf>(payout));
    else
        Debug::logError("The token display \"" + _tokenPrefab + "\" has no IMLDisplayChicklet");
    g->transform().setParent(&transform(), false);
    _tokens.emplace_back(g);
}

void MLDisplay::clear() {
    for (auto& t : _tokens)
        if (t) t->scene().destroy(t.get());
    _tokens.clear();
}

void MLDisplay::aToB(std::function<void()> callback, float duration, float increment) {
    std::vector<IMLDisplayChicklet*> chicklets;
    for (auto& t : _tokens)
        if (t)
            if (auto* c = chickletOf(*t)) chicklets.push_back(c);
    // With no display left to finish, waiting for one would never end.
    if (chicklets.empty()) {
        if (callback) callback();
        return;
    }
    // Only the last display receives the callback, so it is not called once per display.
    for (size_t i = 0; i < chicklets.size(); ++i)
        chicklets[i]->aToB(i + 1 == chicklets.size() ? callback : nullptr, duration, increment);
}

}  // namespace vantrel
