#pragma once
// Lays out one display object per token of an expression, to show the parts of a cost or a
// reward side by side. Each display is a copy of a template that carries a component
// implementing IMLDisplayChicklet.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class GameObject;
class ZorvaneMLLeaf;

class IMLDisplayChicklet {
public:
    virtual ~IMLDisplayChicklet() = default;
    // The token to show (null for a part that is not a single token).
    virtual void setToken(std::shared_ptr<ZorvaneMLLeaf> token) = 0;
    // Animates the shown value from one amount to another; calls `callback`, when given, at the end.
    virtual void aToB(std::function<void()> callback, float duration, float increment) = 0;
};

class MLDisplay : public Component {
public:
    // Setting: the resource path of the template copied for each token.
    std::string _tokenPrefab;

    // Adds a display per token of `payout` (a node shows each of its tokens), after clearing
    // the old ones when `clearChildren`.
    void display(const ZorvaneMLPtr& payout, bool clearChildren);
    // Destroys every display made so far.
    void clear();
    // Animates every display; `callback` runs once, when the last one has finished (at once
    // when there is none).
    void aToB(std::function<void()> callback, float duration, float increment);

    const std::vector<Ref<GameObject>>& tokens() const { return _tokens; }

private:
    static IMLDisplayChicklet* chickletOf(GameObject& g);
    std::vector<Ref<GameObject>> _tokens;
};

}  // namespace vantrel
