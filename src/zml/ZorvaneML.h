#pragma once
// A requirement, cost or reward written in the expression language and bound to one record
// object. The same expression answers how far the player has come (progress), what is needed
// (target) and whether it is met (canAfford), applies itself as a cost (charge) or a reward
// (pay), and reports changes of the data it reads through onProgress.
//
// A parsed expression is always one ZorvaneMLNode whose tokens are leaves. Leaves are shared:
// merging can put a leaf into a second node while it keeps reporting to the node that made it.

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/base/Event.h"
#include "engine/base/Value.h"

namespace vantrel {

class ZorvaneObject;
class ZorvaneML;
class ZorvaneMLNode;

using ZorvaneMLPtr = std::shared_ptr<ZorvaneML>;

class ZorvaneML : public std::enable_shared_from_this<ZorvaneML> {
public:
    ZorvaneML(const ZorvaneML&) = delete;
    ZorvaneML& operator=(const ZorvaneML&) = delete;
    virtual ~ZorvaneML() = default;

    // Parses expression text into a new node over `who` (the player's record when null). Text
    // that is not a JSON array gives an expression without tokens; "" reads as "[]".
    static ZorvaneMLPtr Make(const std::string& ml, ZorvaneObject* who = nullptr);
    static ZorvaneMLPtr Make(const char* ml, ZorvaneObject* who = nullptr);
    // Builds a node over an already parsed list of token maps. The list and its maps are shared,
    // not copied: leaves read and write the very maps of `tokens`. The list must not be resized
    // while the expression lives.
    static ZorvaneMLPtr Make(std::shared_ptr<Value> tokens, ZorvaneObject* who = nullptr);
    // Builds a node from a game-data cell: a list is taken as the token list, any other value
    // is read through its text form. Game data is read-only, so the expression works on its own
    // copy of the list (a merge must never change the shipped row).
    static ZorvaneMLPtr Make(const Value& value, ZorvaneObject* who = nullptr);

    virtual void addEventListeners() {}
    virtual void removeEventListeners() {}
    virtual bool canAfford() = 0;
    virtual double progress() = 0;
    virtual double relativeOffset() = 0;
    virtual double target() = 0;
    virtual void charge() = 0;
    virtual void pay() = 0;
    virtual void merge(const ZorvaneMLPtr& with) = 0;
    virtual bool isSimilarTo(ZorvaneML& token) = 0;
    // A text shared by every token this one may be similar to (and by none it cannot be);
    // nothing for a token that is similar to nothing. Lets a merge find candidates at once.
    virtual std::optional<std::string> similarityKey() { return std::nullopt; }
    // The JSON form: a node gives a new list of its tokens' forms, a leaf a copy of its token map
    // (ZorvaneMLLeaf::data() is the shared map itself).
    virtual Value asArray() const = 0;
    virtual float eventFrequency() const = 0;
    virtual void setEventFrequency(float seconds) = 0;
    virtual void dispose();
    // A node's tokens in order; null for a leaf.
    virtual const std::vector<ZorvaneMLPtr>* tokens() const { return nullptr; }

    // Whether applying `other` as a reward would meet this requirement.
    bool wouldBeResolvedBy(ZorvaneML& other);
    // progress / target as floats, clamped to 0..1. Nothing needed (target 0) reads as full.
    float progressPercent();
    double progressHuman();
    double targetHuman();
    // (progress - offset) / (target - offset), not clamped.
    float progressPercentHuman();

    // Switches change reporting on, once. `eventFrequency` is the throttling pause in seconds
    // (0: every change is reported at once).
    void activateEvents(float eventFrequency);
    void sendProgress();
    void afterTemporaryOff();

    // The number a target value stands for (a number, numeric text, a boolean, a "time" or a
    // "weightedRandom" object), kept in its own kind so that integers keep their text form.
    static Value getSpecial(const Value& o);

    bool events() const { return _events; }
    bool eventsTemporarilyOff() const { return _eventsTemporarilyOff; }
    bool disposed() const { return _disposed; }
    std::shared_ptr<ZorvaneMLNode> parent() const { return _parent.lock(); }

    // Raised with the object whose data changed (a node's listeners receive the node).
    Event<ZorvaneML*> onProgress;

protected:
    friend class ZorvaneMLNode;  // merge switches a foreign leaf's reporting on
    ZorvaneML() = default;
    virtual bool isNode() const { return false; }

    bool _events = false;
    bool _eventsTemporarilyOff = false;
    bool _disposed = false;
    std::weak_ptr<ZorvaneMLNode> _parent;
    double _offProgress = 0;

private:
    void scheduleAfterTemporaryOff();
};

}  // namespace vantrel
