/*
 * Checks what a single cell cannot show: that ids named in one place exist in another, that loot
 * levels form an unbroken run, and that values fit the use the game makes of them. Each public
 * check looks up its own tables in the document and leaves quietly when one is absent or no
 * object. They share nothing but the data and the Report, so none depends on another having run.
 * Most resolve rows by id through idsOf, not by row key.
 */
#include "ReferenceCheck.h"

#include <cstdint>
#include <map>
#include <set>

#include "DocumentCheck.h"
#include "SettingsCheck.h"
#include "gamedata/DataValueKinds.h"

namespace vantrel::datacheck {

namespace {

// The pointer refers into `data`, so it is good only while the document stays unchanged.
const Value* tableOf(const Value& data, const char* name) {
    auto it = data.find(name);
    return it != data.end() && it->is_object() ? &*it : nullptr;
}

// A missing column and an unreadable value both come back empty, so the range checks built on this
// skip them without a message.
std::optional<int64_t> whole(const Value& row, const char* column) {
    auto it = row.find(column);
    return it == row.end() ? std::nullopt : wholeNumber(*it);
}

// Unlike whole, this takes only a JSON number by its own test; a number written as text comes back
// empty.
std::optional<double> number(const Value& row, const char* column) {
    auto it = row.find(column);
    if (it == row.end() || !it->is_number()) return std::nullopt;
    return it->get<double>();
}

// id -> row key of every row with a readable id.
std::map<int64_t, std::string> idsOf(const Value& table) {
    std::map<int64_t, std::string> ids;
    for (auto& [key, row] : table.items()) {
        // emplace does not replace, so of two rows with one id the first met is kept. The map is
        // sorted, which lets callers take the lowest and highest id from its ends.
        if (auto id = rowId(key, row)) ids.emplace(*id, key);
    }
    return ids;
}

// `ids` must not be empty, because its first and last entries are read; checkLoots returns before
// this when there are none.
void checkLootIds(const std::map<int64_t, std::string>& ids, Report& report) {
    const int64_t top = ids.rbegin()->first;
    std::string missing;
    int count = 0;
    // Lists at most ten gaps, which also ends the loop early when one id is far too large. With
    // ids 1, 2 and 5 it collects "3, 4" and reports them missing between 1 and 5.
    for (int64_t id = 1; id <= top && count < 10; ++id) {
        if (!ids.count(id)) {
            missing += (missing.empty() ? "" : ", ") + std::to_string(id);
            ++count;
        }
    }
    if (ids.begin()->first < 1) {
        report.error({"loots", ids.begin()->second, "id"}, "loot ids start at 1 (merging level n makes level n + 1), found " +
                                                               std::to_string(ids.begin()->first));
    }
    if (!missing.empty()) {
        // The numbers are joined with commas, so a list without one holds a single level.
        bool one = missing.find(',') == std::string::npos;
        report.error({"loots", "", ""}, std::string("loot ids are not consecutive: ") + (one ? "level " : "levels ") + missing +
                                            (one ? " is" : " are") + " missing between 1 and " + std::to_string(top) +
                                            ", so merges would make levels that do not exist");
    }
}

void checkLootRow(const std::string& key, const Value& row, const std::map<int64_t, std::string>& ids, Report& report) {
    const int64_t top = ids.rbegin()->first;
    Place place{"loots", key, ""};
    auto id = rowId(key, row);
    // 0 and a missing value are both accepted as naming no level; any other number must be an
    // existing id.
    if (auto u = whole(row, "unlocked_by"); u && *u != 0 && !ids.count(*u)) {
        report.error(place.with("unlocked_by"), "names no loot level (" + std::to_string(*u) + "); the shop would never sell this level");
    }
    if (auto b = whole(row, "best_drop")) {
        // Outside 1 to top is an error. Within it, a level whose best drop is its own level or
        // higher gets a warning, except the first and the top level: with 8 levels, best_drop 3 on
        // level 3 warns and 2 does not.
        if (*b < 1 || *b > top) {
            report.error(place.with("best_drop"), "names no loot level (" + std::to_string(*b) + "); crates hold levels 1 to " + std::to_string(top));
        } else if (id && *b >= *id && *id > 1 && *id < top) {
            report.warning(place.with("best_drop"), "crates may hold this level or a higher one while it is the best the player has had");
        }
    }
    for (const char* column : {"platforms_given", "grass_given"}) {
        if (auto n = whole(row, column); n && *n < 0) report.error(place.with(column), "a negative number of platforms");
    }
    if (auto c = number(row, "cps"); c && *c < 0) report.error(place.with("cps"), "a negative income");
    // The bound lies just under the largest 32-bit float, about 3.4028e38. A price of exactly 0 is
    // refused too.
    if (auto p = number(row, "base_price"); p && (*p <= 0 || *p > 3.4e38)) {
        report.error(place.with("base_price"), "the price must be above 0 and fit a 32-bit float");
    }
    // Exactly 1 passes: the factor then leaves the price as it is.
    if (auto f = number(row, "price_increase"); f && *f < 1) {
        report.warning(place.with("price_increase"), "below 1: every purchase makes the next one cheaper");
    }
}

// Looks for the id, not the row key, and reports against the table as a whole since there is no
// row to point at.
void requireRow(const Value& table, const char* name, int64_t id, const std::string& why, Report& report) {
    if (!idsOf(table).count(id)) report.error({name, "", ""}, "has no row " + std::to_string(id) + ": " + why);
}

}  // namespace

void checkLoots(const Value& data, Report& report) {
    const Value* loots = tableOf(data, "loots");
    if (!loots) return;
    auto ids = idsOf(*loots);
    // Both checks below read the ends of the id map, so a table without a readable id has to stop
    // here.
    if (ids.empty()) {
        report.error({"loots", "", ""}, "has no rows: the game has no loot levels");
        return;
    }
    checkLootIds(ids, report);
    for (auto& [key, row] : loots->items()) {
        if (row.is_object()) checkLootRow(key, row, ids, report);
    }
}

void checkPlatformsAndBackgrounds(const Value& data, Report& report) {
    if (const Value* platforms = tableOf(data, "platforms")) {
        requireRow(*platforms, "platforms", 1, "ordinary platforms (new players' platforms 2 to 4, platforms_given) are of type 1", report);
        requireRow(*platforms, "platforms", 2, "grass platforms (platform 1, grass_given) are of type 2", report);
        for (auto& [key, row] : platforms->items()) {
            if (auto m = number(row, "cps_multiplier"); m && *m < 0) report.error({"platforms", key, "cps_multiplier"}, "a negative multiplier");
        }
    }
    if (const Value* backgrounds = tableOf(data, "backgrounds")) {
        // Background 1 is required when the document has no DefaultBackground setting.
        int64_t background = 1;
        if (auto v = settingValue(data, "DefaultBackground")) {
            // toInt32 throws on a value it cannot convert. The return then leaves the whole
            // function, so a check added after this block would be skipped as well.
            try {
                background = toInt32(*v);
            } catch (const std::exception&) {
                return;  // reported with the settings
            }
        }
        requireRow(*backgrounds, "backgrounds", background, "it is the background shown behind the platforms (DefaultBackground)", report);
    }
}

void checkAdPlacements(const Value& data, Report& report) {
    const Value* placements = tableOf(data, "ad_placements");
    if (!placements) return;
    struct Use {
        int64_t id;
        const char* what;
        const char* format;
    };
    // The format is compared as text with what adTypeName returns, so its spelling here must match
    // exactly.
    const Use uses[] = {{1, "the away-pay double", "Rewarded"},
                        {2, "the shop's opening ad", "Interstitial"},
                        {4, "the shop's free gift", "Rewarded"},
                        {5, "the doubler", "Rewarded"}};
    auto ids = idsOf(*placements);
    for (const Use& use : uses) {
        auto it = ids.find(use.id);
        if (it == ids.end()) {
            report.warning({"ad_placements", "", ""}, "has no placement " + std::to_string(use.id) + " (" + use.what + "), which is then never available");
            continue;
        }
        const Value& row = (*placements)[it->second];
        auto type = row.find("ad_type");
        auto name = type == row.end() ? std::nullopt : adTypeName(*type);
        // An ad_type that is missing or has no known name is passed over here. Placement 1 set to
        // Interstitial, for example, draws the warning below.
        if (name && *name != use.format) {
            report.warning({"ad_placements", it->second, "ad_type"}, "placement " + std::to_string(use.id) + " is " + use.what +
                                                                        ", which is meant to be a " + use.format + " ad, not " + *name);
        }
    }
    for (auto& [key, row] : placements->items()) {
        for (const char* column : {"start_delay", "cooldown"}) {
            if (auto n = whole(row, column); n && *n < 0) report.warning({"ad_placements", key, column}, "a negative number of seconds counts as none");
        }
    }
}

void checkLocalizations(const Value& data, Report& report) {
    const Value* localizations = tableOf(data, "localizations");
    if (!localizations) return;
    // Maps each text key to the first row that used it. If rows 4, 9 and 12 are met in that order
    // with one key, 9 and 12 are both reported against 4.
    std::map<std::string, std::string> seen;
    for (auto& [key, row] : localizations->items()) {
        if (!row.is_object()) continue;
        Place place{"localizations", key, "key"};
        auto k = row.find("key");
        if (k != row.end() && k->is_string()) {
            if (k->get<std::string>().empty()) report.error(place, "an empty text key");
            auto [it, fresh] = seen.emplace(k->get<std::string>(), key);
            if (!fresh) report.warning(place, "the key \"" + it->first + "\" is also in row \"" + it->second + "\"; the later row wins");
        }
        auto t = row.find("translations");
        // Only the presence of "en" is tested, so an empty English text passes.
        if (t != row.end() && t->is_object() && !t->contains("en")) {
            report.warning(place.with("translations"), "no English text: devices in languages without a translation show the key");
        }
    }
}

void checkCrossPromos(const Value& data, Report& report) {
    const Value* promos = tableOf(data, "cross_promos");
    if (!promos) return;
    int64_t total = 0;
    for (auto& [key, row] : promos->items()) {
        if (!row.is_object()) continue;
        // Zero and negative weights are left out, so they cannot hide an excess by lowering the
        // sum.
        if (auto w = whole(row, "weight"); w && *w > 0) total += *w;
    }
    // Summed in 64 bits so the total can pass the 32-bit limit and be seen: three weights of
    // 1000000000 each fit, but their sum of 3000000000 is above 2147483647.
    if (total > INT32_MAX) {
        report.warning({"cross_promos", "", "weight"},
                       "the weights add up to " + std::to_string(total) + ", more than a 32-bit whole number holds (" +
                           std::to_string(INT32_MAX) + "): a random pick among them cannot reach every row fairly; "
                           "use smaller weights in the same proportions");
    }
}

}  // namespace vantrel::datacheck
