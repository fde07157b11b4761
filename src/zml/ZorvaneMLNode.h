#pragma once
// An expression: an ordered list of tokens over one record object, all evaluated together.

#include <string>
#include <unordered_map>
#include <vector>

#include "zml/ZorvaneML.h"

namespace vantrel {

class ZorvaneMLNode : public ZorvaneML {
public:
    // Use ZorvaneML::Make; a node must live in a shared_ptr so its leaves can refer back to it.
    static std::shared_ptr<ZorvaneMLNode> Create(ZorvaneObject* who);

    // Turns each token map of `parsed` (a list) into a leaf, in order. `parsed` is shared: the
    // leaves keep pointers to its elements.
    void addTokens(const std::shared_ptr<Value>& parsed);

    ZorvaneObject* who() const { return _who; }

    void addEventListeners() override;
    void removeEventListeners() override;
    bool canAfford() override;
    double progress() override;
    double relativeOffset() override;
    double target() override;
    void charge() override;
    void pay() override;
    void merge(const ZorvaneMLPtr& with) override;
    bool isSimilarTo(ZorvaneML&) override { return false; }
    Value asArray() const override;
    float eventFrequency() const override { return _eventFrequecy; }
    void setEventFrequency(float seconds) override { _eventFrequecy = seconds; }
    void dispose() override;
    const std::vector<ZorvaneMLPtr>* tokens() const override { return &_tokens; }

    explicit ZorvaneMLNode(ZorvaneObject* who) : _who(who) {}

protected:
    bool isNode() const override { return true; }

private:
    ZorvaneMLPtr makeLeaf(const std::shared_ptr<Value>& token);
    // This node's tokens by similarity key, each list in token order.
    using SimilarIndex = std::unordered_map<std::string, std::vector<ZorvaneMLPtr>>;
    SimilarIndex similarIndex();
    // Folds `with` into the first of `candidates` similar to it; false when none is.
    static bool mergeIntoFirstSimilar(const std::vector<ZorvaneMLPtr>& candidates, const ZorvaneMLPtr& with);
    // Adds `with` as a token of its own, joining this node's change reporting.
    void append(const ZorvaneMLPtr& with);

    std::vector<ZorvaneMLPtr> _tokens;
    ZorvaneObject* _who;
    float _eventFrequecy = 0;
};

}  // namespace vantrel
