#include "gamedata/DataTableCheck.h"

#include "gamedata/DataCatalogue.h"
#include "gamedata/DataValueKinds.h"

namespace vantrel::datacheck {
namespace {

void checkId(const std::string& table, const std::string& key, const Value& row, Report& report) {
    Place place{table, key, "id"};
    auto it = row.find("id");
    // A row may leave out its id when the key can serve as one: key "7" passes, key "gold" does
    // not.
    if (it == row.end()) {
        int64_t n = 0;
        if (!parseInt64(key, n)) report.error(place, "the row has no id and its key is not a whole number, so no id can find it");
        return;
    }
    auto id = wholeNumber(*it);
    if (!id) {
        report.error(place, "expected a whole number, found " + describe(*it));
    } else if (std::to_string(*id) != key) {
        // The comparison is by text, so key "07" does not match id 7. An id written as 7.0 counts
        // as 7 and matches key "7".
        report.error(place, "the row's key is \"" + key + "\" but its id is " + std::to_string(*id) +
                                "; rows are found by the text of their id");
    }
}

void checkRow(const TableSpec& spec, const std::string& key, const Value& row, Report& report,
              const ExpressionCheck& expressions) {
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
        } else if (column.kind == Kind::Expression && expressions) {
            // Reached only after the kind fits, so the callback gets a list or a text and nothing
            // else. Without a callback the inner check is skipped.
            expressions(*it, column.name, at);
        }
    }
}

void checkTable(const TableSpec& spec, const Value& data, Report& report, const ExpressionCheck& expressions) {
    auto table = data.find(spec.name);
    if (table == data.end()) {
        if (spec.required) report.error({spec.name, "", ""}, "missing; the game reads this table");
        else report.warning({spec.name, "", ""}, "missing; the game does without it");
        return;
    }
    if (!table->is_object()) {
        report.error({spec.name, "", ""}, "the table is " + describe(*table) + ", not a map of rows; the game sees it empty");
        return;
    }
    for (auto& [key, row] : table->items()) checkRow(spec, key, row, report, expressions);
}

}  // namespace

void checkTables(const Value& data, Report& report, const ExpressionCheck& expressions) {
    for (const TableSpec& spec : catalogue()) checkTable(spec, data, report, expressions);
}

std::optional<int64_t> rowId(const std::string& key, const Value& row) {
    if (row.is_object()) {
        auto it = row.find("id");
        // A present id decides alone: if it is not a whole number the result is empty, even when
        // the key is one. Key "5" is used only when the row has no id or is not a map.
        if (it != row.end()) return wholeNumber(*it);
    }
    int64_t n = 0;
    if (parseInt64(key, n)) return n;
    return std::nullopt;
}

}  // namespace vantrel::datacheck
