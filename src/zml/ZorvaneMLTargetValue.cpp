// ZorvaneML::getSpecial: the number a token's target value stands for.

#include <cmath>

#include "engine/base/Time.h"
#include "engine/platform/Log.h"
#include "gamedata/TypeSelect.h"
#include "zml/ZorvaneML.h"

namespace vantrel {
namespace {

// A "where" value may itself be a weightedRandom object; game data from the server must not be
// able to nest those deep enough to exhaust the stack.
constexpr int kMaxNesting = 16;

// Declared ahead because the calls form a ring: special() leads to weightedRandom(), that to
// narrow(), and narrow() back to special() for each filter value.
Value special(const Value& o, int depth);

Value numberFromText(const std::string& text) {
    int64_t i = 0;
    // Whole numbers are tried first because a double loses digits above 2^53. "7" becomes an
    // integer, "7.5" a double, and "abc" or an infinite number 0.
    if (parseInt64(text, i)) return Value(i);
    double d = 0;
    if (parseDouble(text, d) && std::isfinite(d)) return Value(d);
    return Value(0);
}

Value timeTarget(const Value& o) {
    // Stays 0 when the offset is missing or cannot be converted, so the target is then the current
    // time. An offset of 3600 means one hour from the moment of the call.
    int32_t offset = 0;
    auto it = o.find("offset");
    if (it != o.end()) {
        try {
            offset = toInt32(*it);
        } catch (const ValueConversionError& e) {
            Debug::logError(std::string("ZML time target has an offset that is not a whole number: ") + e.what());
        }
    }
    return Value(Time::unixTime() + offset);
}

std::string memberText(const Value& o, const char* key) {
    auto it = o.find(key);
    return it == o.end() ? std::string() : toText(*it);
}

// Narrows the table by each [column, operator, value] triple, with the text form of the value.
TypeTablePtr narrow(TypeTablePtr table, const Value& where, int depth) {
    for (const Value& triple : where) {
        if (!triple.is_array() || triple.size() != 3) {
            Debug::logError("ZML weightedRandom has a where entry that is not [column, operator, value]: " +
                            triple.dump().substr(0, 80));
            // Null makes the caller return 0 instead of drawing from a table that is only partly
            // filtered.
            return nullptr;
        }
        // Each filter works on the result of the one before, so a row must pass them all. The
        // depth grows by one for a value that is itself an object.
        table = table->where(toText(triple[0]), toText(triple[1]), toText(special(triple[2], depth + 1)));
    }
    return table;
}

// The result is the id of the drawn row, and each call draws again, so evaluating the same token
// twice can give different numbers.
Value weightedRandom(const Value& o, int depth) {
    const std::string name = memberText(o, "table");
    TypeTablePtr table = TypeSelect::Select(name);
    if (!table) return Value(0);
    try {
        auto where = o.find("where");
        if (where != o.end() && where->is_array()) table = narrow(table, *where, depth);
        if (!table) return Value(0);
        TypeRowPtr row = table->randomWeighted(memberText(o, "column"));
        if (!row) {
            Debug::logError("ZML weightedRandom drew no row from table " + name);
            return Value(0);
        }
        return Value(row->id());
    } catch (const std::exception& e) {
        Debug::logError("ZML weightedRandom over table " + name + " failed: " + e.what());
        return Value(0);
    }
}

Value special(const Value& o, int depth) {
    switch (o.type()) {
        case Value::value_t::number_integer:
        case Value::value_t::number_unsigned:
        case Value::value_t::number_float: return o;
        case Value::value_t::string: return numberFromText(o.get_ref<const std::string&>());
        case Value::value_t::boolean: return Value(o.get<bool>() ? 1 : 0);
        case Value::value_t::object: break;
        default: return Value(0);
    }
    // The outermost object has depth 0, so objects at depths 0 to 15 are worked out and one at
    // depth 16 counts as 0. Plain values have returned above and are accepted at depth 16 too.
    if (depth >= kMaxNesting) {
        Debug::logError("ZML target value is nested too deep");
        return Value(0);
    }
    const std::string type = memberText(o, "type");
    if (type == "time") return timeTarget(o);
    if (type == "weightedRandom") return weightedRandom(o, depth);
    return Value(0);
}

}  // namespace

Value ZorvaneML::getSpecial(const Value& o) { return special(o, 0); }

}  // namespace vantrel
