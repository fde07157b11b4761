/*
 * Turns game-data JSON into the EconomyData a simulation runs on. The file loader parses the text
 * and hands the document to loadEconomy, which works on its own copy of the "data" object,
 * overlays a bucket's mask if asked, and only then reads loot levels, platform multipliers and
 * settings. That order matters, because values are copied out and a later mask would not reach
 * them. Missing loot or platform data throws, while absent settings keep their defaults.
 */
#include "EconomyData.h"

#include <cmath>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <stdexcept>

#include "engine/base/JsonDepth.h"

namespace vantrel::sim {

// Everything stays in 32-bit floats. With basePrice 100, priceIncrease 1.5 and two earlier
// purchases the price is 100 * 2.25 = 225; a raw 2.5 becomes 2. An id outside 1..topLevel() throws
// from level().
float EconomyData::nextCost(int id, int bought) const {
    const LootLevel& l = level(id);
    float raw = l.basePrice * std::pow(l.priceIncrease, static_cast<float>(bought));
    return std::nearbyint(raw);  // default rounding: to nearest, ties to even
}

namespace {

// The reference points into `data`, so it is good only while that value lives and is not
// restructured.
const Value& table(const Value& data, const char* name) {
    auto it = data.find(name);
    if (it == data.end() || !it->is_object()) {
        throw std::runtime_error(std::string("the document has no table \"") + name + "\"");
    }
    return *it;
}

// Checks presence only: a column that holds null passes and goes to the caller's conversion.
const Value& column(const Value& row, const std::string& rowKey, const char* name) {
    auto it = row.find(name);
    if (it == row.end()) {
        throw std::runtime_error("row " + rowKey + " lacks the column \"" + name + "\"");
    }
    return *it;
}

// A mask overwrites columns of rows by key; in "settings" a key may also be a setting's name.
void applyMask(Value& data, const Value& mask) {
    // A mask that is not an object changes nothing.
    if (!mask.is_object()) return;
    for (auto& [tableName, rows] : mask.items()) {
        auto t = data.find(tableName);
        // Tables the data does not have are skipped, so a mask cannot introduce one.
        if (t == data.end() || !t->is_object() || !rows.is_object()) continue;
        for (auto& [key, columns] : rows.items()) {
            if (!columns.is_object()) continue;
            Value* target = nullptr;
            // The row key is tried first, so in "settings" a row key wins over an equal setting
            // name.
            if (t->contains(key)) {
                target = &(*t)[key];
            } else if (tableName == "settings") {
                for (auto& row : *t) {
                    if (row.is_object() && row.contains("name") && toText(row["name"]) == key) {
                        target = &row;
                        break;
                    }
                }
                // A setting found by neither key nor name gets a new row. It needs its "name"
                // column because applySettings finds rows by name, not by key.
                if (!target) {
                    target = &(*t)[key];
                    *target = Value::object();
                    (*target)["name"] = key;
                }
            }
            // Outside "settings" an unknown key is dropped, so a mask can alter loot level 3 but
            // not add a row for a new level.
            if (!target) continue;
            // Columns missing from the mask keep their values: {"loots":{"3":{"cps":8}}} changes
            // the cps of row 3 and leaves its prices alone.
            for (auto& [c, v] : columns.items()) (*target)[c] = v;
        }
    }
}

// The level named by the first token of a shop requirement such as
// [{"type":"cell","rowSet":"loot_stats","rowKey":"5","column":"total",...}].
std::optional<int> shopLevelOf(const Value& value) {
    // The requirement may be a JSON array or a string holding one. Text that fails to parse
    // becomes null and is turned away by the array check below.
    Value ml = value;
    if (value.is_string()) {
        ml = json::parseOutside<Value>(value.get_ref<const std::string&>()).value_or(Value());
    }
    if (!ml.is_array() || ml.empty() || !ml[0].is_object()) return std::nullopt;
    const Value& token = ml[0];
    if (token.value("type", "") != "cell" || token.value("rowSet", "") != "loot_stats") return std::nullopt;
    if (!token.contains("rowKey")) return std::nullopt;
    int64_t level = 0;
    if (!parseInt64(toText(token["rowKey"]), level)) return std::nullopt;
    return static_cast<int>(level);
}

// Overwrites just the fields whose setting is present, so `s` must arrive holding the defaults.
void applySettings(const Value& data, EconomySettings& s) {
    auto t = data.find("settings");
    if (t == data.end() || !t->is_object()) return;
    using Setter = std::function<void(const Value&)>;
    // The setters capture `s` by reference and are used only within this call. Names not listed
    // here are ignored.
    const std::map<std::string, Setter> fields = {
        {"StartingPlatformCount", [&](const Value& v) { s.startingPlatformCount = toInt32(v); }},
        {"StartingCoins", [&](const Value& v) { s.startingCoins = toInt32(v); }},
        {"PlatformPayoutInterval", [&](const Value& v) { s.platformPayoutInterval = toFloat(v); }},
        {"AwayPayoutMultiplier", [&](const Value& v) { s.awayPayoutMultiplier = toFloat(v); }},
        {"AwayPayoutMaxTime", [&](const Value& v) { s.awayPayoutMaxTime = toFloat(v); }},
        {"MinAwayGap", [&](const Value& v) { s.minAwayGap = toDouble(v); }},
        {"ComboEndTime", [&](const Value& v) { s.comboEndTime = toFloat(v); }},
        {"ComboMin", [&](const Value& v) { s.comboMin = toInt32(v); }},
        {"PassiveCrateRate", [&](const Value& v) { s.passiveCrateRate = toFloat(v); }},
        {"ActiveCrateRate", [&](const Value& v) { s.activeCrateRate = toFloat(v); }},
        {"HumanTapMultiplier", [&](const Value& v) { s.humanTapMultiplier = toFloat(v); }},
        {"DoublerDuration", [&](const Value& v) { s.doublerDuration = toDouble(v); }},
        {"ShopButtonML", [&](const Value& v) {
             // A requirement of another shape yields no level, and the previous shopLevel stays.
             if (auto level = shopLevelOf(v)) s.shopLevel = *level;
         }},
    };
    // If two rows carry the same name, the one visited last wins.
    for (const auto& row : *t) {
        if (!row.is_object() || !row.contains("name") || !row.contains("value")) continue;
        auto f = fields.find(toText(row["name"]));
        if (f != fields.end()) f->second(row["value"]);
    }
}

// All eight columns are required. The id comes from the "id" column; the row key serves only the
// error text.
LootLevel readLevel(const std::string& key, const Value& row) {
    LootLevel l;
    l.id = toInt32(column(row, key, "id"));
    l.cps = toFloat(column(row, key, "cps"));
    l.basePrice = toFloat(column(row, key, "base_price"));
    l.priceIncrease = toFloat(column(row, key, "price_increase"));
    l.bestDrop = toInt32(column(row, key, "best_drop"));
    l.unlockedBy = toInt32(column(row, key, "unlocked_by"));
    l.platformsGiven = toInt32(column(row, key, "platforms_given"));
    l.grassGiven = toInt32(column(row, key, "grass_given"));
    return l;
}

}  // namespace

EconomyData loadEconomy(const Value& document, int bucket) {
    if (!document.is_object() || !document.contains("data") || !document["data"].is_object()) {
        throw std::runtime_error("not a game-data document (no \"data\" object)");
    }
    // A copy, so that the mask never alters the caller's document.
    Value data = document["data"];
    if (bucket > 0) {
        const Value& buckets = table(data, "bucket_test_buckets");
        auto row = buckets.find(std::to_string(bucket));
        if (row == buckets.end()) {
            throw std::runtime_error("no bucket " + std::to_string(bucket) + " in bucket_test_buckets");
        }
        // A bucket row without "type_overrides" is valid and leaves the data as it is.
        applyMask(data, row->value("type_overrides", Value::object()));
    }

    EconomyData e;
    // Ordering by numeric id matters: as text, "10" would sort before "2". Rows that share an id
    // collapse into the last one read.
    std::map<int, LootLevel> byId;
    for (auto& [key, row] : table(data, "loots").items()) {
        LootLevel l = readLevel(key, row);
        byId[l.id] = l;
    }
    int expected = 1;
    for (auto& [id, l] : byId) {
        // Establishes levels[i].id == i + 1, which level() relies on. Ids 1, 2, 4 stop at 4 while
        // 3 is expected, and the error says "not 1..3 (missing 3)".
        if (id != expected) {
            throw std::runtime_error("loot ids are not 1.." + std::to_string(byId.size()) + " (missing " +
                                     std::to_string(expected) + ")");
        }
        e.levels.push_back(l);
        ++expected;
    }
    if (e.levels.empty()) throw std::runtime_error("the loots table is empty");

    const Value& platforms = table(data, "platforms");
    // Both rows are checked first because the const lookups below cannot add a missing one.
    for (const char* kind : {"1", "2"}) {
        if (!platforms.contains(kind)) throw std::runtime_error(std::string("the platforms table has no row ") + kind);
    }
    e.ordinaryMultiplier = toFloat(column(platforms["1"], "1", "cps_multiplier"));
    e.grassMultiplier = toFloat(column(platforms["2"], "2", "cps_multiplier"));
    applySettings(data, e.settings);
    return e;
}

EconomyData loadEconomyFile(const std::string& path, int bucket) {
    // Binary mode hands the bytes to the parser without newline translation.
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("cannot read " + path);
    std::stringstream text;
    text << in.rdbuf();
    auto doc = json::parseOutside<Value>(text.str());
    if (!doc) throw std::runtime_error(path + " is not valid JSON");
    return loadEconomy(*doc, bucket);
}

}  // namespace vantrel::sim
