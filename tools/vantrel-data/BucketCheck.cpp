// Bucket tests, their buckets, and the masks the buckets lay over other tables.

#include <map>

#include "gamedata/DataCatalogue.h"
#include "DocumentCheck.h"
#include "ExpressionCheck.h"
#include "ReferenceCheck.h"
#include "SettingsCheck.h"
#include "gamedata/DataValueKinds.h"

namespace vantrel::datacheck {

namespace {

// The setting a settings mask addresses: a row key, or a setting's name.
std::optional<std::string> maskedSetting(const Value& settings, const std::string& key) {
    // A row key is tried first, because the setting's real name then stands in the row's "name"
    // column. A key without such a row can still be a setting name itself.
    auto row = settings.find(key);
    if (row != settings.end() && row->is_object() && row->value("name", Value()).is_string()) {
        return row->value("name", std::string());
    }
    if (isSettingName(key)) return key;
    return std::nullopt;
}

void checkSettingsMask(const Value& rows, const Value& data, const Place& place, Report& report) {
    auto settings = data.find("settings");
    for (auto& [key, columns] : rows.items()) {
        std::optional<std::string> name =
            settings != data.end() && settings->is_object() ? maskedSetting(*settings, key) : (isSettingName(key) ? std::optional(key) : std::nullopt);
        if (!name) {
            std::string hint = closestSettingName(key);
            report.error(place, "the mask of \"settings\" addresses \"" + key + "\", which is neither a row nor a setting of the game" +
                                    (hint.empty() ? "" : " (did you mean \"" + hint + "\"?)"));
            continue;
        }
        // Just the "value" column is checked, against the setting found above; a mask row without
        // it passes.
        auto value = columns.find("value");
        if (value != columns.end()) checkSettingValue(*name, *value, place, data, report);
    }
}

void checkTableMask(const std::string& table, const Value& rows, const Value& data, const Place& place, Report& report) {
    // checkMask has already found this table in the data and seen that it is an object, which this
    // lookup relies on.
    const Value& target = data[table];
    for (auto& [key, columns] : rows.items()) {
        if (!target.contains(key)) {
            report.warning(place, "the mask of \"" + table + "\" addresses row \"" + key + "\", which does not exist; it is ignored");
            continue;
        }
        for (auto& [column, value] : columns.items()) {
            const ColumnSpec* spec = findColumn(table, column);
            if (!spec) continue;  // a column the game does not read by itself
            std::string where = "the mask of \"" + table + "\" row \"" + key + "\" column \"" + column + "\": ";
            // The kind is tested first, so an expression is looked into only when the cell has a
            // fitting kind. A bad value is an error, while a row that does not exist is a warning,
            // since the game ignores it.
            if (auto problem = kindProblem(spec->kind, value)) {
                report.error(place, where + *problem);
            } else if (spec->kind == Kind::Expression) {
                checkExpression(value, column == "req_ml" ? ExpressionUse::Requirement : ExpressionUse::Reward, place, data, report);
            }
        }
    }
}

void checkMask(const Value& mask, const Value& data, const Place& place, Report& report) {
    if (!mask.is_object()) return;  // its shape is reported with the column
    for (auto& [table, rows] : mask.items()) {
        if (!rows.is_object()) continue;
        auto t = data.find(table);
        if (t == data.end() || !t->is_object()) {
            report.warning(place, "the mask changes the table \"" + table + "\", which the document does not have; it is ignored");
        } else if (table == "settings") {
            // Settings take a path of their own because what a value may be depends on the setting
            // the row names, not on the column.
            checkSettingsMask(rows, data, place, report);
        } else {
            checkTableMask(table, rows, data, place, report);
        }
    }
}

// What the buckets of one test add up to. The count tells a test without buckets from one whose
// buckets weigh nothing in total.
struct TestBuckets {
    int count = 0;
    int64_t weight = 0;
};

}  // namespace

// Works in three passes whose order matters: collect the test ids, add each bucket to its test,
// then judge the tests that are Filling. A bucket can be matched only when the ids are known, and
// a test can be judged only when its buckets have been added.
void checkBucketTests(const Value& data, Report& report) {
    auto testsIt = data.find("bucket_tests");
    auto bucketsIt = data.find("bucket_test_buckets");
    const bool haveTests = testsIt != data.end() && testsIt->is_object();
    const bool haveBuckets = bucketsIt != data.end() && bucketsIt->is_object();

    std::map<int64_t, TestBuckets> byTest;
    if (haveTests) {
        for (auto& [key, row] : testsIt->items()) {
            auto id = rowId(key, row);
            if (!id) continue;
            if (*id == 0) report.error({"bucket_tests", key, "id"}, "0 means \"in no test\"; a test needs another id");
            // Indexing creates an empty entry, which marks the id as known to the bucket pass even
            // if no bucket ever names it. Tests with the same id share one entry.
            byTest[*id];
            auto phase = row.find("phase");
            if (phase != row.end() && phase->is_string() && *phase != "Filling" && *phase != "Complete") {
                report.warning({"bucket_tests", key, "phase"}, "\"" + phase->get<std::string>() + "\" is neither Filling nor Complete: nobody joins and nobody leaves");
            }
        }
    }
    if (haveBuckets) {
        for (auto& [key, row] : bucketsIt->items()) {
            if (!row.is_object()) continue;
            Place place{"bucket_test_buckets", key, ""};
            if (auto id = rowId(key, row); id && *id == 0) report.error(place.with("id"), "0 means \"in no bucket\"; a bucket needs another id");
            auto test = row.find("bucket_test");
            // A missing or unreadable test id leaves this empty; the bucket then counts towards no
            // test, but its weight and mask are still checked.
            auto testId = test == row.end() ? std::nullopt : wholeNumber(*test);
            auto weight = row.find("weight");
            auto w = weight == row.end() ? std::nullopt : wholeNumber(*weight);
            if (w && *w < 0) report.error(place.with("weight"), "a negative weight distorts the draw of the other buckets");
            if (testId) {
                // Uses find, not indexing, since indexing would create the unknown test and hide
                // the error.
                auto it = byTest.find(*testId);
                if (it == byTest.end()) {
                    report.error(place.with("bucket_test"), "names no bucket test (" + std::to_string(*testId) + ")");
                } else {
                    ++it->second.count;
                    // A bucket without a readable weight is counted but adds 0. Weights of 3 and
                    // none total 3, which is enough for a draw; two buckets with none total 0 and
                    // are reported below.
                    it->second.weight += w.value_or(0);
                }
            }
            // The mask is checked even if the bucket names no known test.
            if (row.contains("type_overrides")) checkMask(row["type_overrides"], data, place.with("type_overrides"), report);
        }
    }
    // Without a tests table there is nothing left to judge. The buckets were still checked, and
    // those that name a test were reported, as no id was known.
    if (!haveTests) return;
    for (auto& [key, row] : testsIt->items()) {
        auto id = rowId(key, row);
        // A test in another phase may have no buckets or no weight without a report.
        if (!id || !row.is_object() || row.value("phase", Value()) != "Filling") continue;
        const TestBuckets& b = byTest[*id];
        if (b.count == 0) {
            report.error({"bucket_tests", key, ""}, "the test is Filling but has no buckets: a player who joins gets none");
        } else if (b.weight <= 0) {
            report.error({"bucket_tests", key, ""}, "the test is Filling but all its buckets weigh 0: none can be drawn");
        }
    }
}

}  // namespace vantrel::datacheck
