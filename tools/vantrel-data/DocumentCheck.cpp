/*
 * Takes a game-data file from disk to findings: read, parse, then check tables, settings and
 * references in that order. Expressions are checked through a callback handed to the table check,
 * which brings each one its column and place. All stages write into the one Report passed in. Only
 * an unreadable file, invalid JSON or a missing "data" object ends the run early.
 */
#include "DocumentCheck.h"

#include <fstream>
#include <sstream>

#include "ExpressionCheck.h"
#include "ReferenceCheck.h"
#include "SettingsCheck.h"
#include "engine/base/JsonDepth.h"
#include "gamedata/DataCatalogue.h"
#include "gamedata/DataTableCheck.h"
#include "gamedata/DataValueKinds.h"

namespace vantrel::datacheck {

namespace {

// Any column but req_ml counts as a reward, so a new requirement column must be added here or its
// non-comparison operators go unreported.
ExpressionUse useOf(const std::string& column) {
    return column == "req_ml" ? ExpressionUse::Requirement : ExpressionUse::Reward;
}

}  // namespace

void checkDocument(const Value& document, Report& report) {
    if (!document.is_object() || !document.contains("data") || !document["data"].is_object()) {
        report.error({}, "expected a JSON object whose member \"data\" maps table names to tables; the game would load no tables");
        return;
    }
    // Only a warning, so the tables are still checked.
    if (!document.contains("time")) {
        report.warning({}, "no \"time\" stamp: the server check cannot tell this data from any other");
    }
    const Value& data = document["data"];
    checkTables(data, report, [&](const Value& cell, const std::string& column, const Place& place) {
        checkExpression(cell, useOf(column), place, data, report);
    });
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
