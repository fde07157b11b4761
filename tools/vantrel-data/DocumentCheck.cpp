#include "DocumentCheck.h"

#include <fstream>
#include <sstream>

#include "Catalogue.h"
#include "ExpressionCheck.h"
#include "ReferenceCheck.h"
#include "SettingsCheck.h"
#include "ValueKinds.h"
#include "engine/scene/JsonDepth.h"

namespace vantrel::datacheck {

namespace {

ExpressionUse useOf(const std::string& column) {
    return column == "req_ml" ? ExpressionUse::Requirement : ExpressionUse::Reward;
}

void checkId(const std::string& table, const std::string& key, const Value& row, Report& report) {
    Place place{table, key, "id"};
    auto it = row.find("id");
    if (it == row.end()) {
        int64_t n = 0;
        if (!parseInt64(key, n)) report.error(place, "the row has no id and its key is not a whole number, so no id can find it");
        return;
    }
    auto id = wholeNumber(*it);
    if (!id) {
        report.error(place, "expected a whole number, found " + describe(*it));
    } else if (std::to_string(*id) != key) {
        report.error(place, "the row's key is \"" + key + "\" but its id is " + std::to_string(*id) +
                                "; rows are found by the text of their id");
    }
}

void checkRow(const TableSpec& spec, const std::string& key, const Value& row, const Value& data, Report& report) {
    Place place{spec.name, key, ""};
    if (!row.is_object()) {
        report.error(place, "the row is " + describe(row) + ", not a map of columns");
        return;
    }
    checkId(spec.name, key, row, report);
    for (const ColumnSpec& column : spec.columns) {
        Place at = place.with(column.name);
        auto it = row.find(column.name);
        if (it == row.end()) {
            report.error(at, "missing; the game reads this column");
        } else if (auto problem = kindProblem(column.kind, *it)) {
            report.error(at, *problem);
        } else if (column.kind == Kind::Expression) {
            checkExpression(*it, useOf(column.name), at, data, report);
        }
    }
}

void checkTable(const TableSpec& spec, const Value& data, Report& report) {
    auto table = data.find(spec.name);
    if (table == data.end()) {
        report.error({spec.name, "", ""}, "missing; the game reads this table");
        return;
    }
    if (!table->is_object()) {
        report.error({spec.name, "", ""}, "the table is " + describe(*table) + ", not a map of rows; the game sees it empty");
        return;
    }
    for (auto& [key, row] : table->items()) checkRow(spec, key, row, data, report);
}

}  // namespace

std::optional<int64_t> rowId(const std::string& key, const Value& row) {
    if (row.is_object()) {
        auto it = row.find("id");
        if (it != row.end()) return wholeNumber(*it);
    }
    int64_t n = 0;
    if (parseInt64(key, n)) return n;
    return std::nullopt;
}

void checkDocument(const Value& document, Report& report) {
    if (!document.is_object() || !document.contains("data") || !document["data"].is_object()) {
        report.error({}, "expected a JSON object whose member \"data\" maps table names to tables; the game would load no tables");
        return;
    }
    if (!document.contains("time")) {
        report.warning({}, "no \"time\" stamp: the server check cannot tell this data from any other");
    }
    const Value& data = document["data"];
    for (const TableSpec& spec : catalogue()) checkTable(spec, data, report);
    auto settings = data.find("settings");
    if (settings != data.end() && settings->is_object()) checkSettingsTable(*settings, data, report);
    checkReferences(data, report);
}

void checkFile(const std::string& path, Report& report) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        report.error({}, "cannot read " + path);
        return;
    }
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto document = json::parseOutside<Value>(text.str(), &error);
    if (!document) {
        report.error({}, "not valid JSON (" + error + "); the game would say \"Error parsing type data\" and load no tables");
        return;
    }
    checkDocument(*document, report);
}

}  // namespace vantrel::datacheck
