/*
 * Collects problems in the order they are found and writes each as one line of text. Adding an
 * error only records it; stopping is left to the caller.
 */
#include "gamedata/DataCheckReport.h"

#include <algorithm>

namespace vantrel::datacheck {

void Report::error(const Place& place, std::string message) {
    _problems.push_back({Severity::Error, place, std::move(message)});
}

void Report::warning(const Place& place, std::string message) {
    _problems.push_back({Severity::Warning, place, std::move(message)});
}

int Report::errors() const {
    return static_cast<int>(std::count_if(_problems.begin(), _problems.end(),
                                          [](const Problem& p) { return p.severity == Severity::Error; }));
}

// Whatever is not an error counts as a warning, which holds while Severity has just two values.
int Report::warnings() const { return static_cast<int>(_problems.size()) - errors(); }

std::string Report::format(const Problem& p) {
    std::string line = p.severity == Severity::Error ? "error: " : "warning: ";
    std::string where;
    // Joins the parts that are not empty: table "loots" with column "cps" and no row gives `table
    // "loots", column "cps"`. With all three empty the line reads "document".
    auto add = [&](const char* what, const std::string& name) {
        if (name.empty()) return;
        if (!where.empty()) where += ", ";
        where += std::string(what) + " \"" + name + "\"";
    };
    add("table", p.place.table);
    add("row", p.place.row);
    add("column", p.place.column);
    line += (where.empty() ? std::string("document") : where) + ": " + p.message;
    return line;
}

}  // namespace vantrel::datacheck
