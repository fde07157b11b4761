#include "gamedata/DataCatalogue.h"

namespace vantrel::datacheck {

const std::vector<TableSpec>& catalogue() {
    static const std::vector<TableSpec> tables = {
        {"loots",
         {{"model", Kind::Path},
          {"cps", Kind::Float},
          {"base_price", Kind::Float},
          {"price_increase", Kind::Float},
          {"best_drop", Kind::Int},
          {"unlocked_by", Kind::Int},
          {"platforms_given", Kind::Int},
          {"grass_given", Kind::Int}},
         true},
        {"platforms", {{"model", Kind::Path}, {"cps_multiplier", Kind::Float}}, true},
        {"settings", {{"name", Kind::Text}, {"value", Kind::Any}}},
        {"backgrounds", {{"flat", Kind::Path}}},
        {"ad_placements",
         {{"ad_type", Kind::AdType}, {"active", Kind::Int}, {"start_delay", Kind::Int}, {"cooldown", Kind::Int}}},
        {"bucket_tests",
         {{"phase", Kind::Text}, {"max_age", Kind::Int}, {"req_ml", Kind::Expression}, {"join_min_version", Kind::Version}}},
        {"bucket_test_buckets",
         {{"bucket_test", Kind::Int},
          {"weight", Kind::Int},
          {"enter_payout", Kind::Expression},
          {"exit_payout", Kind::Expression},
          {"type_overrides", Kind::Mask}}},
        {"cross_promos",
         {{"product", Kind::Text},
          {"weight", Kind::Int},
          {"game_name", Kind::LocalizedText},
          {"video_url", Kind::Text},
          {"play_time", Kind::Float},
          {"creative_id", Kind::Text},
          {"android_link", Kind::Text},
          {"ios_link", Kind::Text}}},
        {"localizations", {{"key", Kind::Text}, {"translations", Kind::Translations}}},
    };
    return tables;
}

// Compares the exact name, upper and lower case included, and returns null when no table has it.
const TableSpec* findTable(const std::string& name) {
    for (const auto& t : catalogue()) {
        if (t.name == name) return &t;
    }
    return nullptr;
}

// Null stands for an unknown table as well as an unknown column. "cps" in "loots" gives its Float
// entry, while "id" gives null, since it is not listed among the columns.
const ColumnSpec* findColumn(const std::string& table, const std::string& column) {
    const TableSpec* t = findTable(table);
    if (!t) return nullptr;
    for (const auto& c : t->columns) {
        if (c.name == column) return &c;
    }
    return nullptr;
}

}  // namespace vantrel::datacheck
