/*
 * Evaluates one token against its JSON map: measure() of the concrete token gives the current
 * amount, target() the needed one, and canAfford compares them with the token's operator. A
 * "relative" token has a baseline stored in a row of the record object, which is added to its
 * target. Anything that prevents evaluation goes through fault and then reads as unmet, zero,
 * empty or null, so callers get a plain answer instead of an exception.
 */
#include "zml/ZorvaneMLLeaf.h"

#include <cstring>

#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"
#include "store/ZorvaneObject.h"
#include "zml/ZorvaneMLNode.h"

namespace vantrel {

// The record object is taken from the parent once, here; the parent itself is held weakly, so a
// leaf does not keep its node alive.
ZorvaneMLLeaf::ZorvaneMLLeaf(const std::shared_ptr<ZorvaneMLNode>& parent, std::shared_ptr<Value> data)
    : _data(std::move(data)), _who(parent ? parent->who() : nullptr) {
    _parent = parent;
}

float ZorvaneMLLeaf::eventFrequency() const {
    auto parent = _parent.lock();
    return parent ? parent->eventFrequency() : 0.0f;
}

void ZorvaneMLLeaf::setEventFrequency(float seconds) {
    if (auto parent = _parent.lock()) parent->setEventFrequency(seconds);
}

bool ZorvaneMLLeaf::compare(std::string_view oper, double progress, double target) {
    if (oper == ">") return progress > target;
    if (oper == ">=") return progress >= target;
    if (oper == "<") return progress < target;
    if (oper == "<=") return progress <= target;
    if (oper == "=") return progress == target;
    return false;
}

// An amount that cannot be measured is unmet even for "<", where the 0 from progress() would have
// passed.
bool ZorvaneMLLeaf::canAfford() {
    if (!need({"operator"})) return false;
    const std::optional<double> amount = measure();
    if (!amount) return false;
    std::string scratch;
    return compare(textOf("operator", scratch), *amount, target());
}

double ZorvaneMLLeaf::target() {
    const Value* t = member("target");
    if (!t) return 0.0;
    // A written target of 10 over a baseline of 50 becomes 60, comparable with the absolute amount
    // that measure() returns.
    double result = toDouble(getSpecial(*t));
    if (hasRelativeProgress()) result += relativeOffset();
    return result;
}

double ZorvaneMLLeaf::relativeOffset() {
    if (!hasRelativeProgress()) return 0.0;
    ZorvaneRowPtr row = baselineRow();
    if (!row) return 0.0;
    try {
        return row->get<double>("value");
    } catch (const std::exception& e) {
        // With an unreadable baseline the offset is 0, so the written target then counts as an
        // absolute one.
        fault("ZML baseline of " + describe() + " is not a number: " + e.what());
        return 0.0;
    }
}

std::string ZorvaneMLLeaf::typeValue(const std::string& column) const {
    const Value* key = member("rowKey");
    if (!key) return {};
    TypeRowPtr row = TypeSelect::Select(text("rowSet"), *key);
    if (!row) return {};
    const Value* v = row->raw(column);
    return v ? toText(*v) : std::string();
}

bool ZorvaneMLLeaf::has(const char* key) const { return member(key) != nullptr; }

// A token map has a handful of members; a plain scan that compares lengths first is much
// cheaper than the map's own lookup, which measures the key at every member.
const Value* ZorvaneMLLeaf::member(const char* key) const {
    // A token that is not an object has no members, so need() rejects it like one with missing
    // keys.
    if (!_data->is_object()) return nullptr;
    const std::string_view wanted(key);
    for (const auto& [name, value] : _data->get_ref<const Value::object_t&>())
        if (name.size() == wanted.size() && std::memcmp(name.data(), wanted.data(), wanted.size()) == 0) return &value;
    return nullptr;
}

std::string ZorvaneMLLeaf::text(const char* key) const {
    const Value* v = member(key);
    return v ? toText(*v) : std::string();
}

// The result refers either into the token map or to `scratch`, so `scratch` must outlive it, and a
// second call with the same `scratch` may overwrite the first result.
const std::string& ZorvaneMLLeaf::textOf(const char* key, std::string& scratch) const {
    const Value* v = member(key);
    if (v && v->is_string()) return v->get_ref<const std::string&>();
    scratch = v ? toText(*v) : std::string();
    return scratch;
}

bool ZorvaneMLLeaf::need(std::initializer_list<const char*> keys) {
    for (const char* key : keys) {
        if (!has(key)) {
            fault("ZML " + text("type") + " token lacks \"" + key + "\": " + describe());
            return false;
        }
    }
    return true;
}

// One flag covers all messages of a token: after a missing key is logged, a later and different
// fault of the same token stays silent.
void ZorvaneMLLeaf::fault(const std::string& message) {
    if (_faultReported) return;
    _faultReported = true;
    Debug::logError(message);
}

std::string ZorvaneMLLeaf::describe() const {
    constexpr size_t kMax = 160;
    std::string d = _data->dump();
    return d.size() <= kMax ? d : d.substr(0, kMax) + "...";
}

// `missing` must belong to one row set name, since once set it gives null whatever `name` is; that
// is why the baseline set has a flag of its own.
ZorvaneRowSet* ZorvaneMLLeaf::findRowSet(const std::string& name, bool& missing) {
    if (!_who) {
        fault("ZML token has no record object: " + describe());
        return nullptr;
    }
    // A record object's row sets are fixed when it is opened, so a missing one stays missing;
    // remembering that keeps the store from logging it on every evaluation.
    if (missing) return nullptr;
    ZorvaneRowSet* set = (*_who)[name];
    if (!set) missing = true;
    return set;
}

ZorvaneRowPtr ZorvaneMLLeaf::baselineRow() {
    const Value* relative = member("relative");
    if (!relative) return nullptr;
    ZorvaneRowSet* set = findRowSet("zorvane_ml_relative", _baselineSetMissing);
    if (!set) return nullptr;
    // The key goes in as text, so "relative": 7 and "relative": "7" share one baseline row.
    ZorvaneRowPtr row = (*set)[Value(toText(*relative))];
    if (!row) fault("ZML baseline row of " + describe() + " cannot be made");
    return row;
}

}  // namespace vantrel
