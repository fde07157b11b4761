/*
 * Checks settings by running the same kind of conversion that a Settings field gets, and catching
 * what it throws. The VANTREL_SETTINGS_FIELDS list is expanded once into a map from name to
 * expected type and converter, which the name, hint and value checks share. checkSettingsTable
 * takes each row through the name test, then the repeat test, then checkSettingValue, which hands
 * expression settings on to checkExpression. settingValue is separate: it looks up one setting for
 * other checks and reports nothing.
 */
#include "SettingsCheck.h"

#include <functional>
#include <map>
#include <set>
#include <string_view>
#include <vector>

#include "ExpressionCheck.h"
#include "gamedata/DataValueKinds.h"
#include "core/Helpers.h"
#include "gamedata/Settings.h"

namespace vantrel::datacheck {

namespace {

// Tries the conversion a field of type T gets when the table is applied.
template <class T>
std::optional<std::string> converts(const Value& v) {
    try {
        (void)convert<T>(v);
        return std::nullopt;
    } catch (const std::exception& e) {
        return std::string(e.what());
    }
}

struct Field {
    std::string type;
    std::function<std::optional<std::string>(const Value&)> convert;
};

// Compares the type as it is spelled in the field list, so a type written in another way, such as
// an alias, is described as a text.
const char* typeName(std::string_view cppType) {
    if (cppType == "int32_t") return "a whole number";
    if (cppType == "float" || cppType == "double") return "a number";
    if (cppType == "bool") return "true or false";
    return "a text";
}

const std::map<std::string, Field>& fields() {
    // Built on the first call and kept for the rest of the run, so iterators and references into
    // it stay valid.
    static const std::map<std::string, Field> list = [] {
        std::map<std::string, Field> m;
// #name and #type turn the list's tokens into text, while &converts<type> picks the conversion for
// the real type. A field added to the list is thus covered without a change here.
#define VANTREL_DATACHECK_FIELD(type, name, value) m[#name] = Field{typeName(#type), &converts<type>};
        VANTREL_SETTINGS_FIELDS(VANTREL_DATACHECK_FIELD)
#undef VANTREL_DATACHECK_FIELD
        return m;
    }();
    return list;
}

// Settings whose text is an expression the game asks canAfford() of.
const std::set<std::string> kExpressionSettings = {"ShopButtonML", "RatingMLReq"};

std::vector<std::string> allNames() {
    std::vector<std::string> names;
    for (auto& [name, f] : fields()) names.push_back(name);
    for (const char* n : kNamedSettings) names.emplace_back(n);
    return names;
}

}  // namespace

bool isSettingName(const std::string& name) {
    if (fields().count(name)) return true;
    for (const char* n : kNamedSettings) {
        if (name == n) return true;
    }
    return false;
}

std::string closestSettingName(const std::string& name) {
    std::string best;
    // The test below is strict, so at most three edits count as near and the first of equal
    // candidates stays. RemoteMusic3 is one edit from both RemoteMusic1 and RemoteMusic2; of those
    // two, the earlier is kept.
    int32_t bestDistance = 4;  // suggest only near misses
    for (const auto& candidate : allNames()) {
        int32_t d = Helpers::LevenshteinDistance(name, candidate);
        if (d < bestDistance) {
            bestDistance = d;
            best = candidate;
        }
    }
    return best;
}

void checkSettingValue(const std::string& name, const Value& value, const Place& place, const Value& data, Report& report) {
    auto f = fields().find(name);
    if (f == fields().end()) {
        // Names outside the field list have no converter, so a text or a number is accepted as it
        // is.
        if (!value.is_string() && !value.is_number()) report.error(place, "expected a text, found " + describe(value));
        return;
    }
    // An expression may be written directly as a list or object, which skips the conversion and
    // goes to checkExpression. Other values must convert first, even for an expression setting.
    if (value.is_array() || value.is_object()) {
        if (!kExpressionSettings.count(name)) {
            report.error(place, name + " expects " + f->second.type + ", found " + describe(value));
            return;
        }
    } else if (auto problem = f->second.convert(value)) {
        report.error(place, name + " expects " + f->second.type + ": " + *problem + "; the game stops applying settings at this row");
        return;
    }
    if (kExpressionSettings.count(name)) checkExpression(value, ExpressionUse::Requirement, place, data, report);
}

void checkSettingsTable(const Value& settings, const Value& data, Report& report) {
    std::map<std::string, std::string> firstRow;
    for (auto& [key, row] : settings.items()) {
        // The key must be known to exist before it is indexed on a const row, so contains() has to
        // come first.
        if (!row.is_object() || !row.contains("name") || !row["name"].is_string()) continue;  // reported as a column problem
        const std::string& name = row["name"].get_ref<const std::string&>();
        Place place{"settings", key, "name"};
        if (!isSettingName(name)) {
            std::string hint = closestSettingName(name);
            report.error(place, "\"" + name + "\" is no setting of the game" + (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            // An unknown name is not entered in firstRow and its value is not checked, as there is
            // no type to hold it against.
            continue;
        }
        auto [it, fresh] = firstRow.emplace(name, key);
        if (!fresh) report.warning(place, name + " is also set by row \"" + it->second + "\"; the later row wins");
        if (row.contains("value")) checkSettingValue(name, row["value"], place.with("value"), data, report);
    }
}

std::optional<Value> settingValue(const Value& data, const std::string& name) {
    auto settings = data.find("settings");
    if (settings == data.end() || !settings->is_object()) return std::nullopt;
    std::optional<Value> found;
    for (auto& [key, row] : settings->items()) {
        // The null default makes a row without a name fail the text test. A row without a value
        // does not displace an earlier one: values 3, then 5, then a row with none give 5.
        if (row.is_object() && row.value("name", Value()).is_string() && row["name"] == name && row.contains("value")) {
            found = row["value"];
        }
    }
    return found;
}

}  // namespace vantrel::datacheck
