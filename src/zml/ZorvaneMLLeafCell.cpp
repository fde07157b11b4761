/*
 * Reads, charges and pays one numeric cell of the owner record, and reports changes to it. Each of
 * these paths checks the token's keys, resolves the row through row(), which makes a missing one,
 * and gives up without writing when a step fails. Similarity goes by the row object, so two tokens
 * that reach the same row match however their keys are written. Every callback that listen()
 * registers is kept in a list, which unlisten() empties on removal or destruction.
 */
#include "zml/ZorvaneMLLeafCell.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#include "engine/base/Time.h"
#include "store/ZorvaneObject.h"

namespace vantrel {
namespace {

// Fraction cut off, clamped into the 32-bit range (a huge or broken target must not overflow).
int64_t truncated(double d) {
    // NaN compares false with both limits, so clamp would not replace it, and casting NaN to an
    // integer is undefined.
    if (std::isnan(d)) return 0;
    return static_cast<int64_t>(std::clamp(std::trunc(d), -2147483648.0, 2147483647.0));
}

// Pins a 64-bit sum to the ends of the 32-bit range: 2147483000 + 1000 gives 2147483647 instead of
// wrapping to a negative time.
int32_t toInt32Saturated(int64_t v) {
    return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool adds(const std::string& op) { return op == ">" || op == ">=" || op == "+" || op == "+="; }
bool subtracts(const std::string& op) { return op == "<" || op == "<=" || op == "-" || op == "-="; }

}  // namespace

ZorvaneMLLeafCell::~ZorvaneMLLeafCell() { unlisten(); }

std::shared_ptr<ZorvaneRow> ZorvaneMLLeafCell::row() {
    if (!need({"rowSet", "rowKey"})) return nullptr;
    std::string scratch;
    ZorvaneRowSet* set = findRowSet(textOf("rowSet", scratch), _rowSetMissing);
    if (!set) return nullptr;
    if (ZorvaneRowPtr found = set->findByKey(textOf("rowKey", scratch))) return found;
    // Numbers and texts go in as they are (5 and "5" have the same key); other values as text.
    const Value& key = *member("rowKey");
    ZorvaneRowPtr r = (*set)[key.is_string() || key.is_number_integer() ? key : Value(toText(key))];
    if (!r) fault("ZML cell token addresses a row that cannot be made: " + describe());
    return r;
}

std::optional<double> ZorvaneMLLeafCell::current(ZorvaneRow& r) {
    try {
        std::string scratch;
        return r.get<double>(textOf("column", scratch));
    } catch (const std::exception& e) {
        fault("ZML cell " + describe() + " does not hold a number: " + e.what());
        return std::nullopt;
    }
}

// Every key a cell needs; a cell without one is unmet, reads 0 and writes nothing.
bool ZorvaneMLLeafCell::complete() { return need({"rowSet", "rowKey", "column", "operator"}); }

std::optional<double> ZorvaneMLLeafCell::measure() {
    if (!complete()) return std::nullopt;
    ZorvaneRowPtr r = row();
    if (!r) return std::nullopt;
    return current(*r);
}

void ZorvaneMLLeafCell::charge() {
    if (!complete()) return;
    ZorvaneRowPtr r = row();
    if (!r) return;
    const std::optional<double> cell = current(*r);
    if (!cell) return;
    // Subtracts whatever the operator is and does not ask canAfford(): a cell at 3 charged with 5
    // is set to -2.
    r->set(column(), Value(*cell - target()));
}

void ZorvaneMLLeafCell::pay() {
    if (!complete()) return;
    const std::string op = text("operator");
    const bool timeExtend = op == "time_extend";
    // Leaves before row() is called, so an unknown operator does not create a row.
    if (!adds(op) && !subtracts(op) && op != "=" && !timeExtend) return;
    ZorvaneRowPtr r = row();
    if (!r) return;
    if (op == "=") {
        // The old content is not read, so "=" also works on a cell that holds no number.
        r->set(column(), Value(target()));
        return;
    }
    if (timeExtend) {
        int32_t stamp = 0;
        try {
            stamp = r->get<int32_t>(column());
        } catch (const std::exception& e) {
            fault("ZML cell " + describe() + " does not hold a time stamp: " + e.what());
            return;
        }
        const int64_t now = static_cast<int64_t>(Time::unixTime());
        // Extends from the later of stamp and now. With now = 1500 and a target of 60.9, a stamp
        // of 1000 becomes 1560 and one of 2000 becomes 2060.
        r->set(column(), Value(toInt32Saturated(std::max<int64_t>(stamp, now) + truncated(target()))));
        return;
    }
    const std::optional<double> cell = current(*r);
    if (!cell) return;
    r->set(column(), Value(adds(op) ? *cell + target() : *cell - target()));
}

void ZorvaneMLLeafCell::merge(const ZorvaneMLPtr& with) {
    if (!with) return;
    const double sum = target() + with->target();
    // Writes into the element shared with the parsed document, so the sum shows there too.
    data()["target"] = sum;
}

bool ZorvaneMLLeafCell::isSimilarTo(ZorvaneML& token) {
    auto* other = dynamic_cast<ZorvaneMLLeafCell*>(&token);
    if (!other) return false;
    ZorvaneRowPtr mine = row();
    if (!mine || mine != other->row()) return false;
    const Value* a = member("operator");
    const Value* b = other->member("operator");
    // Two missing operators count as equal; one missing and one present do not.
    if ((a == nullptr) != (b == nullptr) || (a && *a != *b)) return false;
    return column() == other->column();
}

std::optional<std::string> ZorvaneMLLeafCell::similarityKey() {
    ZorvaneRowPtr mine = row();
    if (!mine) return std::nullopt;
    // The operator is not part of the key, so ZorvaneMLNode::merge still asks isSimilarTo() among
    // tokens with equal keys.
    return std::to_string(reinterpret_cast<std::uintptr_t>(mine.get())) + '\n' + column();
}

void ZorvaneMLLeafCell::listen(const std::shared_ptr<ZorvaneRow>& r) {
    // The leaf owns the row through _listening and the row owns this callback; a strong pointer
    // here would be a cycle that keeps both alive.
    std::weak_ptr<ZorvaneML> self = weak_from_this();
    EventHandle h = r->onUpdate.add([self](ZorvaneRow& changed) {
        if (auto me = self.lock()) static_cast<ZorvaneMLLeafCell*>(me.get())->progressEvent(changed);
    });
    _listening.push_back({r, h});
}

void ZorvaneMLLeafCell::unlisten() {
    for (auto& l : _listening) l.row->onUpdate.remove(l.handle);
    _listening.clear();
}

void ZorvaneMLLeafCell::addEventListeners() {
    // Keeps a second call from registering twice. When no row was found the list stays empty, so a
    // later call tries again.
    if (!_listening.empty()) return;
    if (ZorvaneRowPtr r = row()) listen(r);
    if (hasRelativeProgress())
        if (ZorvaneRowPtr b = baselineRow()) listen(b);
}

void ZorvaneMLLeafCell::removeEventListeners() { unlisten(); }

void ZorvaneMLLeafCell::progressEvent(ZorvaneRow&) { sendProgress(); }

}  // namespace vantrel
