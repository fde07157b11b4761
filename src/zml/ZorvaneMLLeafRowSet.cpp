/*
 * Computes one number from a row set and reports progress when a row of that set is updated or
 * deleted. measure() finds the set through getRows(), applies the "where" filters and leaves the
 * last step to aggregate(). Listening is separate: it stays bound to the set found when it began,
 * and removeEventListeners() detaches from that same set.
 */
#include "zml/ZorvaneMLLeafRowSet.h"

#include "store/ZorvaneObject.h"

namespace vantrel {

ZorvaneMLLeafRowSet::~ZorvaneMLLeafRowSet() { removeEventListeners(); }

ZorvaneRowSet* ZorvaneMLLeafRowSet::getRows() {
    if (!need({"rowSet"})) return nullptr;
    return findRowSet(rowSet(), _rowSetMissing);
}

std::optional<double> ZorvaneMLLeafRowSet::aggregate(const ZorvaneRowSet& rows, const std::string& test) {
    if (test == "count") return rows.count();
    // An unknown test gives 0, not an empty result, and is settled before "column" is required;
    // "count" needs no column either.
    if (test != "sum" && test != "max" && test != "distinct") return 0.0;
    if (!need({"column"})) return std::nullopt;
    const std::string column = text("column");
    if (test == "sum") return static_cast<double>(rows.sum(column));
    if (test == "max") return static_cast<double>(rows.max(column));
    return rows.distinct(column);
}

std::optional<double> ZorvaneMLLeafRowSet::measure() {
    if (!need({"rowSet", "test"})) return std::nullopt;
    ZorvaneRowSet* set = getRows();
    if (!set) return std::nullopt;
    const std::string test = text("test");
    const Value* where = member("where");
    try {
        if (!where || !where->is_array()) return aggregate(*set, test);
        // The first filter runs on the whole set and each later one on the previous result, so two
        // filters keep only rows that pass both. With an empty list this stays unset and the whole
        // set is aggregated.
        std::optional<ZorvaneRowSet> narrowed;
        for (const Value& filter : *where) {
            if (!filter.is_object()) {
                fault("ZML rowSet token has a where filter that is not an object: " + describe());
                return std::nullopt;
            }
            auto value = filter.find("value");
            const ZorvaneRowSet& source = narrowed ? *narrowed : *set;
            narrowed = source.where(filter.contains("column") ? toText(filter["column"]) : std::string(),
                                    filter.contains("operator") ? toText(filter["operator"]) : std::string(),
                                    value == filter.end() ? Value() : *value);
        }
        return aggregate(narrowed ? *narrowed : *set, test);
    } catch (const std::exception& e) {
        fault("ZML rowSet token cannot be evaluated: " + describe() + ": " + e.what());
        return std::nullopt;
    }
}

void ZorvaneMLLeafRowSet::addEventListeners() {
    // Prevents a second subscription. When no set is found the pointer stays null, so a later call
    // can try again.
    if (_listeningTo) return;
    ZorvaneRowSet* set = getRows();
    if (!set) return;
    // The handlers stored in the set hold the leaf weakly, so a subscription does not keep it
    // alive.
    std::weak_ptr<ZorvaneML> self = weak_from_this();
    auto me = [self]() { return std::static_pointer_cast<ZorvaneMLLeafRowSet>(self.lock()); };
    _updateHandle = set->onUpdate.add([me](ZorvaneRow& row) {
        if (auto leaf = me()) leaf->rowSetUpdate(row);
    });
    _deleteHandle = set->onDelete.add([me](ZorvaneRow& row) {
        if (auto leaf = me()) leaf->rowSetDelete(row);
    });
    _listeningTo = set;
}

void ZorvaneMLLeafRowSet::removeEventListeners() {
    if (!_listeningTo) return;
    _listeningTo->onUpdate.remove(_updateHandle);
    _listeningTo->onDelete.remove(_deleteHandle);
    _listeningTo = nullptr;
}

// The row is not examined: a change to one that the "where" filters exclude sends progress too.
void ZorvaneMLLeafRowSet::rowSetUpdate(ZorvaneRow&) { sendProgress(); }

void ZorvaneMLLeafRowSet::rowSetDelete(ZorvaneRow&) { sendProgress(); }

}  // namespace vantrel
