#pragma once
// The tables the game reads by name and every column it reads from them, with the kind of
// value each read expects.

#include <string>
#include <vector>

namespace vantrel::datacheck {

enum class Kind {
    Int,            // a whole number
    Float,          // any number
    Text,           // a text
    Path,           // a resource path: a text that is not empty
    LocalizedText,  // a text, or a map of language code to text
    Expression,     // an expression: a list of tokens, or a text holding one
    AdType,         // "Rewarded", "Interstitial" or "Banner" (or 0, 1, 2)
    Version,        // three whole numbers joined by "."
    Translations,   // a map of language code to text
    Mask,           // a map of table -> row key -> column -> value
    Any,            // converted by its reader (the settings' values)
};

struct ColumnSpec {
    std::string name;
    Kind kind;
};

struct TableSpec {
    std::string name;
    std::vector<ColumnSpec> columns;  // besides "id", which every table has
    // Without it the game has nothing to play (no loot levels, no platforms). Every other
    // table may be missing: its readers see whether it exists and do without it.
    bool required = false;
};

const std::vector<TableSpec>& catalogue();
const TableSpec* findTable(const std::string& name);
const ColumnSpec* findColumn(const std::string& table, const std::string& column);

}  // namespace vantrel::datacheck
