#include "zml/ZorvaneMLNode.h"

#include "engine/platform/Log.h"
#include "zml/ZorvaneMLLeafCell.h"
#include "zml/ZorvaneMLLeafMethod.h"
#include "zml/ZorvaneMLLeafRow.h"
#include "zml/ZorvaneMLLeafRowSet.h"

namespace vantrel {
namespace {

// The kind named in a log line; a pathological "type" (a huge nested value) is cut short.
std::string kindForLog(const std::string& kind) {
    // A kind of 200 bytes is logged as its first 80 followed by three dots.
    constexpr size_t kMax = 80;
    return kind.size() <= kMax ? kind : kind.substr(0, kMax) + "...";
}

}  // namespace

std::shared_ptr<ZorvaneMLNode> ZorvaneMLNode::Create(ZorvaneObject* who) {
    return std::make_shared<ZorvaneMLNode>(who);
}

ZorvaneMLPtr ZorvaneMLNode::makeLeaf(const std::shared_ptr<Value>& token) {
    // Works only while a shared_ptr owns the node, so leaves cannot be made in its constructor.
    auto self = std::static_pointer_cast<ZorvaneMLNode>(shared_from_this());
    std::string kind;
    if (token->is_object()) {
        auto it = token->find("type");
        if (it != token->end()) kind = toText(*it);
    } else {
        // Serves the log line only: a token that is not an object never becomes a leaf, even if
        // its text is "cell".
        kind = toText(*token);
    }
    if (token->is_object()) {
        if (kind == "cell") return std::make_shared<ZorvaneMLLeafCell>(self, token);
        if (kind == "rowSet") return std::make_shared<ZorvaneMLLeafRowSet>(self, token);
        if (kind == "method") return std::make_shared<ZorvaneMLLeafMethod>(self, token);
        if (kind == "row") return std::make_shared<ZorvaneMLLeafRow>(self, token);
    }
    Debug::log("Invalid Token Type: " + kindForLog(kind));
    return nullptr;
}

void ZorvaneMLNode::addTokens(const std::shared_ptr<Value>& parsed) {
    if (!parsed || !parsed->is_array()) return;
    for (Value& element : *parsed) {
        // Aliasing pointer: the leaf shares the element and keeps the whole document alive.
        ZorvaneMLPtr leaf = makeLeaf(std::shared_ptr<Value>(parsed, &element));
        if (!leaf) continue;
        // The node's own addEventListeners() reaches just the leaves present when it runs, so one
        // added afterwards must be subscribed here.
        if (_events) leaf->addEventListeners();
        _tokens.push_back(std::move(leaf));
    }
}

void ZorvaneMLNode::addEventListeners() {
    for (auto& t : _tokens) t->addEventListeners();
}

void ZorvaneMLNode::removeEventListeners() {
    for (auto& t : _tokens) t->removeEventListeners();
}

bool ZorvaneMLNode::canAfford() {
    // The first refusal ends the search. An empty expression is affordable, and its progress and
    // target are 0.
    for (auto& t : _tokens)
        if (!t->canAfford()) return false;
    return true;
}

double ZorvaneMLNode::progress() {
    double sum = 0;
    for (auto& t : _tokens) sum += t->progress();
    return sum;
}

double ZorvaneMLNode::relativeOffset() {
    double sum = 0;
    for (auto& t : _tokens) sum += t->relativeOffset();
    return sum;
}

double ZorvaneMLNode::target() {
    double sum = 0;
    for (auto& t : _tokens) sum += t->target();
    return sum;
}

void ZorvaneMLNode::charge() {
    for (auto& t : _tokens) t->charge();
}

void ZorvaneMLNode::pay() {
    for (auto& t : _tokens) t->pay();
}

void ZorvaneMLNode::merge(const ZorvaneMLPtr& with) {
    if (!with) return;
    if (const auto* theirs = with->tokens()) {
        // A copy: merging a node into itself (or one sharing leaves) must not walk a growing list.
        const std::vector<ZorvaneMLPtr> incoming = *theirs;
        // Each token looks among the candidates of its key only, so that a long expression
        // merges in time linear in its length, not quadratic.
        SimilarIndex index;
        bool indexed = false;
        for (auto& t : incoming) {
            if (!t) continue;
            if (t->tokens()) {
                merge(t);
                indexed = false;  // the nested merge may have added tokens
                continue;
            }
            std::optional<std::string> key = t->similarityKey();
            if (!key) {
                append(t);
                continue;
            }
            if (!indexed) {
                index = similarIndex();
                indexed = true;
            }
            std::vector<ZorvaneMLPtr>& candidates = index[*key];
            if (!mergeIntoFirstSimilar(candidates, t)) {
                append(t);
                candidates.push_back(t);
            }
        }
        return;
    }
    if (!mergeIntoFirstSimilar(_tokens, with)) append(with);
}

ZorvaneMLNode::SimilarIndex ZorvaneMLNode::similarIndex() {
    SimilarIndex index;
    for (auto& t : _tokens)
        if (t)
            if (auto key = t->similarityKey()) index[*key].push_back(t);
    return index;
}

bool ZorvaneMLNode::mergeIntoFirstSimilar(const std::vector<ZorvaneMLPtr>& candidates, const ZorvaneMLPtr& with) {
    for (auto& t : candidates) {
        if (t->isSimilarTo(*with)) {
            t->merge(with);
            return true;
        }
    }
    return false;
}

void ZorvaneMLNode::append(const ZorvaneMLPtr& with) {
    _tokens.push_back(with);
    if (_events && !_eventsTemporarilyOff && !with->events()) {
        // The leaf keeps its own parent; it joins this node's reporting from here on.
        with->_events = true;
        with->setEventFrequency(_eventFrequecy);
        with->addEventListeners();
    }
}

Value ZorvaneMLNode::asArray() const {
    Value list = Value::array();
    for (auto& t : _tokens) list.push_back(t->asArray());
    return list;
}

void ZorvaneMLNode::dispose() {
    ZorvaneML::dispose();
    for (auto& t : _tokens) t->dispose();
}

}  // namespace vantrel
