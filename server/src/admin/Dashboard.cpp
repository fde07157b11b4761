/*
 * Builds the JSON behind the dashboard's views by running SQL through one SqlSource and combining
 * the rows with the game data being served. A view takes the expressions that differ between
 * databases from the source's dialect, writes them into the statement, and binds its values in the
 * order the placeholders appear in the text. The rows are then folded into maps or histograms, so
 * that days, steps or buckets without rows still show as zeros. Ranges include their start and
 * exclude their end, and days are UTC days. No view depends on another having run first, though
 * overview() lists the instances that beat() has recorded.
 */
#include "admin/Dashboard.h"

#include <algorithm>
#include <cmath>
#include <ctime>

#include <fmt/format.h>

#include "admin/Intervals.h"

namespace vantrel::server::admin {

namespace {

constexpr double kDay = 86400;
constexpr std::size_t kLongestText = 2000;  // client text sent to the page, in bytes
constexpr std::size_t kLongestAdsList = 1000;  // placement and type pairs looked at
constexpr double kInstanceSilence = 60;     // an instance not heard of for this long is left out

// Midnight UTC of the day holding t, since Unix time counts 86400 seconds to each day: 100000
// gives 86400. The views rely on the result being an exact multiple of kDay when they turn it into
// a day number.
double dayStart(double t) { return std::floor(t / kDay) * kDay; }

// Cuts client text at a character boundary; the page shows it as text only.
std::string cut(std::string text, std::size_t limit = kLongestText) {
    if (text.size() <= limit) return text;
    // text[end] is the first byte to be dropped. While it is a UTF-8 continuation byte (10xxxxxx)
    // the cut would split a character, so it moves back to that character's lead byte, which is
    // dropped too. With a limit of 4, "abcé" (5 bytes) has a continuation byte at 4 and a lead
    // byte at 3, so "abc" remains.
    std::size_t end = limit;
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
    text.resize(end);
    // The ellipsis comes on top of the limit, so a cut text is slightly longer than `limit` bytes.
    return text + "…";
}

// No interval becomes JSON null, which the page can tell apart from a real interval such as [0,
// 0].
Json intervalJson(const std::optional<Interval>& i) {
    if (!i) return nullptr;
    return Json::array({i->low, i->high});
}

// A step of the first-session funnel: an event the game sends, optionally one loot level.
struct Step {
    const char* key;
    const char* label;
    const char* event;  // null: the game sends no event for it
    int level;          // LootUnlocked of this level; 0: any event of that name
};

// A step's position in this table, counted from 1, is its number in the funnel's SQL and in the
// rows that come back; 0 is taken by the new players themselves. Steps without an event keep their
// number as well, so both loops in funnel() must count them.
const Step kSteps[] = {
    {"terms_shown", "Shown the terms", "PrivacyPromptOpen", 0},
    {"terms_accepted", "Accepted the terms", "PrivacyPromptAccept", 0},
    {"tutorial_started", "Started the tutorial", nullptr, 0},
    {"tutorial_steps", "Reached each tutorial step", nullptr, 0},
    {"tutorial_complete", "Completed the tutorial", "TutorialComplete", 0},
    {"level_5", "Reached level 5 (the shop)", "LootUnlocked", 5},
    {"level_8", "Reached level 8", "LootUnlocked", 8},
    {"level_12", "Reached level 12", "LootUnlocked", 12},
};

}  // namespace

Dashboard::Dashboard(SqlSource& db, std::function<ServedData()> servedData, Clock clock)
    : _db(db), _servedData(std::move(servedData)), _clock(std::move(clock)) {}

// Accepts exactly YYYY-MM-DD and returns that day's midnight UTC, or nothing for any other text.
// "2024-02-29" gives 1709164800, while "2023-02-29" is refused because that year has no such day.
std::optional<double> Dashboard::parseDay(std::string_view text) {
    // The length is checked first, which keeps the fixed positions read here and below inside the
    // text.
    if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
    for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
    // Reads n digits starting at `at`. The loop above has already refused anything but digits, and
    // four digits at most cannot overflow an int.
    auto number = [&](std::size_t at, std::size_t n) {
        int v = 0;
        for (std::size_t i = at; i < at + n; ++i) v = v * 10 + (text[i] - '0');
        return v;
    };
    int year = number(0, 4), month = number(5, 2), day = number(8, 2);
    // The month has to be checked before it is used as an index into kDays below. Years before
    // 1970 are refused, so a returned time is never negative.
    if (year < 1970 || month < 1 || month > 12 || day < 1) return std::nullopt;
    static const int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // The Gregorian rule: 2024 is a leap year, 1900 is not, 2000 is.
    bool leap = (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
    if (day > kDays[month - 1] + (month == 2 && leap ? 1 : 0)) return std::nullopt;
    // The fields not set here must be zero for the result to be midnight. timegm reads them as
    // UTC; mktime would apply the machine's time zone and shift the day's boundaries away from
    // those dayStart() uses.
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    return static_cast<double>(timegm(&tm));
}

// The UTC date of a time, the reverse of parseDay(). A range's end is exclusive, so callers pass
// `to - 1` to name its last day: an end of 1709164800 (2024-02-29 00:00) is shown as 2024-02-28.
std::string Dashboard::dayText(double unixTime) {
    std::time_t t = static_cast<std::time_t>(std::floor(unixTime));
    std::tm tm{};
    // gmtime_r fills the caller's own struct; gmtime would share one static buffer between
    // threads.
    gmtime_r(&t, &tm);
    return fmt::format("{:04}-{:02}-{:02}", tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday);
}

Json Dashboard::overview() {
    const SqlDialect& d = _db.dialect();
    // The clock is read once, so all figures of this answer refer to the same moment. The upper
    // bounds use now + 1 to take in rows that arrive within the current second.
    double now = _clock();
    double today = dayStart(now);
    // Six days back from today's midnight makes seven calendar days, with today as the last and
    // still unfinished one.
    double weekStart = today - 6 * kDay;

    // One pass over the session starts, in player order (no sort of a week's starts), keeping
    // the week's: who played today, who in the week, and whether that was their first session.
    Json out;
    out["now"] = now;
    {
        // The inner query makes one row per player with flags of 0 or 1, and the outer one adds
        // them up, so a player with many sessions counts once. The first three parameters belong
        // to the CASE expressions, which stand before the WHERE clause in the text; the last two
        // bound the week.
        auto rows = _db.query(fmt::format(
            "SELECT COUNT(*), SUM(first_ever), SUM(today), SUM(today * first_today), SUM(sessions), SUM(sessions_today) "
            "FROM (SELECT user_id, MAX(CASE WHEN session = 1 THEN 1 ELSE 0 END) AS first_ever, "
            "MAX(CASE WHEN received_at >= ? THEN 1 ELSE 0 END) AS today, "
            "MAX(CASE WHEN received_at >= ? AND session = 1 THEN 1 ELSE 0 END) AS first_today, "
            "COUNT(*) AS sessions, SUM(CASE WHEN received_at >= ? THEN 1 ELSE 0 END) AS sessions_today "
            "FROM events{} WHERE name = 'Session' AND received_at >= ? AND received_at < ? AND user_id IS NOT NULL "
            "GROUP BY user_id) AS players",
            d.readThrough("dash_events_user_sessions")),
            {today, today, today, weekStart, now + 1});
        // An aggregate without GROUP BY returns one row even when nothing matched, so front() is
        // valid on an empty database.
        auto& r = rows.front();
        // New and returning are judged separately for each period. A player whose first session
        // was yesterday and who plays again today is new in the week's figures but returning in
        // today's.
        std::int64_t week = asInt(r[0]), weekNew = asInt(r[1]), day = asInt(r[2]), dayNew = asInt(r[3]);
        out["today"] = {{"players", day}, {"new", dayNew}, {"returning", day - dayNew}, {"sessions", asInt(r[5])}};
        out["week"] = {{"players", week}, {"new", weekNew}, {"returning", week - weekNew}, {"sessions", asInt(r[4])}};
    }

    // Session starts per day: first sessions of new players and the others.
    Json daily = Json::array();
    {
        // Groups by whole days since 1970: a start at 100000 falls on day 1. The loop below looks
        // up the same number, which is exact because weekStart is a multiple of 86400.
        auto rows = _db.query(
            fmt::format("SELECT {0} AS day, SUM(CASE WHEN session = 1 THEN 1 ELSE 0 END), COUNT(*) FROM events "
                        "WHERE name = 'Session' AND received_at >= ? AND received_at < ? GROUP BY {0} ORDER BY day",
                        d.floorDiv("received_at", 86400)),
            {weekStart, now + 1});
        // Holds pointers into `rows`, which must stay alive and unchanged until the loop below has
        // finished.
        std::map<std::int64_t, const SqlRow*> byDay;
        for (auto& r : rows) byDay[asInt(r[0])] = &r;
        // Walks the calendar rather than the rows, so a day nobody played appears with zeros and
        // the chart keeps its seven entries.
        for (int i = 0; i < 7; ++i) {
            double day = weekStart + i * kDay;
            auto it = byDay.find(static_cast<std::int64_t>(day / kDay));
            std::int64_t first = it == byDay.end() ? 0 : asInt((*it->second)[1]);
            std::int64_t all = it == byDay.end() ? 0 : asInt((*it->second)[2]);
            daily.push_back({{"day", dayText(day)}, {"firstSessions", first}, {"laterSessions", all - first}});
        }
    }
    out["daily"] = std::move(daily);

    // Events per minute over the last hour, the current minute last (it is still filling).
    double hourStart = (std::floor(now / 60) - 59) * 60;
    {
        // hourStart is bound twice: first for the subtraction in the select list, then for the
        // lower bound. At now = 7230 the current minute starts at 7200 and hourStart is 3660, so
        // an event at 7210 gets m = 59, the last slot.
        auto rows = _db.query(fmt::format("SELECT {0} AS m, COUNT(*) FROM events WHERE received_at >= ? AND "
                                          "received_at < ? GROUP BY m",
                                          d.floorDiv("received_at - ?", 60)),
                              {hourStart, hourStart, now + 1});
        std::vector<std::int64_t> perMinute(60, 0);
        for (auto& r : rows) {
            auto m = asInt(r[0], -1);
            // The check on m protects the array. Since the query reads up to now + 1, a row can
            // lie just past the current minute: with now = 7259.5 and hourStart = 3660, an event
            // at 7260.2 gives m = 60, one past the end.
            if (m >= 0 && m < 60) perMinute[static_cast<std::size_t>(m)] = asInt(r[1]);
        }
        Json series = Json::array();
        for (int m = 0; m < 60; ++m) series.push_back(Json::array({hourStart + m * 60, perMinute[static_cast<std::size_t>(m)]}));
        out["eventsPerMinute"] = std::move(series);
    }
    {
        auto rows = _db.query("SELECT COUNT(*), COUNT(DISTINCT condition) FROM errors WHERE received_at >= ? AND received_at < ?",
                              {now - 3600, now + 1});
        out["errorsLastHour"] = asInt(rows.front()[0]);
        out["errorConditionsLastHour"] = asInt(rows.front()[1]);
    }
    {
        ServedData served = _servedData();
        Json stamps = Json::array();
        // Grouped by stamp and match together, so one stamp can appear twice, once as current and
        // once not. ORDER BY 3 means the third column, the count, so the limit of 20 keeps the
        // most frequent pairs.
        auto rows = _db.query(
            "SELECT data_time, matched, COUNT(*) FROM sessions WHERE received_at >= ? AND received_at < ? "
            "GROUP BY data_time, matched ORDER BY 3 DESC LIMIT 20",
            {now - 3600, now + 1});
        for (auto& r : rows)
            stamps.push_back({{"stamp", isNull(r[0]) ? Json(nullptr) : Json(cut(asText(r[0]), 100))},
                              {"current", asInt(r[1]) != 0},
                              {"checks", asInt(r[2])}});
        out["gameData"] = {{"served", served.document ? Json(served.stamp) : Json(nullptr)}, {"checksLastHour", stamps}};

        // The instances heard of in the last minute (several share one PostgreSQL database).
        Json instances = Json::array();
        // An empty stamp is how beat() records that no game data was being served, and it is
        // turned back into null here.
        for (auto& i : _db.instances(now - kInstanceSilence))
            instances.push_back({{"name", cut(i.name, 200)},
                                 {"startedAt", i.startedAt},
                                 {"seenAt", i.at},
                                 {"stamp", i.stamp.empty() ? Json(nullptr) : Json(cut(i.stamp, 100))}});
        out["instances"] = std::move(instances);
    }
    return out;
}

// Records this instance together with the stamp it serves at this moment. Without a document the
// stamp is stored as an empty string, whatever served.stamp holds.
void Dashboard::beat(const std::string& name, const std::string& former, double startedAt) {
    ServedData served = _servedData();
    _db.beat({name, startedAt, _clock(), served.document ? served.stamp : std::string(), former});
}

// Follows the players whose first session arrived in the range and counts, for each step, how many
// reached it and how long after their start. One statement does it all: `cohort` finds the new
// players and their start, `hits` gathers the steps' events, `firsts` keeps each player's earliest
// per step, and `reached` joins the two.
Json Dashboard::funnel(const TimeRange& range) {
    const SqlDialect& d = _db.dialect();
    std::string level = d.field(SqlDialect::EventField::LootLevel);
    // The device's own time is preferred and the arrival time stands in when it is missing. The
    // cohort's start is taken the same way, so a difference between the two compares like with
    // like.
    const char* kTime = "COALESCE(e.local_time, e.received_at)";

    // Each step's events from the first day on, found by name (and level) and time; then each
    // player's first one, kept when the player is one of the new players.
    std::string hits;
    // The first two values fill the cohort's placeholders, which stand first in the finished
    // statement. After them comes one range.from for each step that has an event. The steps get no
    // upper bound, so a player who started on the range's last day still counts when a step is
    // reached later.
    std::vector<SqlValue> params{range.from, range.to};
    int index = 0;
    for (const Step& s : kSteps) {
        // Counted before the skip below, so that the numbers match the table's positions and the
        // second loop finds the same steps.
        ++index;
        if (!s.event) continue;
        if (!hits.empty()) hits += " UNION ALL ";
        // The event's name is written out (a constant of this table, never request text): the
        // planner takes a partial index (the levels') only for a WHERE it can see matches it.
        hits += fmt::format(
            "SELECT {0} AS step, e.user_id, {1} AS t, e.session AS s FROM events e WHERE e.name = '{3}' AND "
            "e.received_at >= ?{2}",
            index, kTime, s.level ? fmt::format(" AND {} = {}", level, s.level) : "", s.event);
        // One value for the one placeholder just added. It has to stay in the same pass as the
        // text, after the skip, or the values would shift against their placeholders.
        params.emplace_back(range.from);
    }
    // Rounds the delay down to whole seconds so that equal delays share one row: 12.7 becomes 12,
    // and -3 becomes 0.
    std::string second = d.floorDiv("CASE WHEN dt > 0 THEN dt ELSE 0 END", 1);  // a clock set back counts as 0
    std::string sql = fmt::format(
        "WITH cohort AS (SELECT user_id, MIN(COALESCE(local_time, received_at)) AS t0 FROM events{2} "
        "WHERE name = 'Session' AND session = 1 AND received_at >= ? AND received_at < ? AND user_id IS NOT NULL "
        "GROUP BY user_id), "
        "hits AS ({0}), "
        "firsts AS (SELECT step, user_id, MIN(t) AS t, MIN(s) AS first_session FROM hits GROUP BY step, user_id), "
        // The step's players drive the join (CROSS JOIN keeps that order in SQLite; elsewhere it
        // is the same inner join).
        "reached AS (SELECT f.step, f.t - c.t0 AS dt, f.first_session FROM firsts f CROSS JOIN cohort c "
        "WHERE c.user_id = f.user_id) "
        // Counted per step and whole second from the first start: the medians come from these
        // counts, and the new players themselves are step 0.
        "SELECT step, {1} AS second, COUNT(*), SUM(CASE WHEN first_session = 1 THEN 1 ELSE 0 END) FROM reached "
        "GROUP BY step, {1} UNION ALL SELECT 0, 0, COUNT(*), COUNT(*) FROM cohort",
        hits, second, d.readThrough("dash_events_user_sessions"));
    // The totals of one step. Rows arrive per step and second, so they are added up: (5, 40, 2, 2)
    // and (5, 90, 1, 0) give step 5 three players, two of them in their first session, and the
    // delays {40: 2, 90: 1}.
    struct Reached {
        std::int64_t players = 0, firstSession = 0;
        Histogram seconds;
    };
    std::map<std::int64_t, Reached> byStep;
    for (auto& r : _db.query(sql, params)) {
        Reached& x = byStep[asInt(r[0])];
        x.players += asInt(r[2]);
        x.firstSession += asInt(r[3]);
        x.seconds[asInt(r[1])] += asInt(r[2]);
    }
    // The statement's last SELECT returns a row for step 0 even when there are no new players, so
    // this is 0 in that case.
    std::int64_t cohort = byStep[0].players;

    Json out;
    out["from"] = dayText(range.from);
    out["to"] = dayText(range.to - 1);
    out["newPlayers"] = cohort;
    Json list = Json::array();
    Json missing = Json::array();
    // The starting point is not in kSteps and is put in front by hand. Its median is 0 because the
    // other steps' delays are measured from it.
    list.push_back({{"key", "started"}, {"label", "Started the game (new players)"}, {"event", "Session"},
                    {"players", cohort}, {"firstSession", cohort}, {"medianSeconds", 0}});
    index = 0;
    for (const Step& s : kSteps) {
        ++index;
        Json step{{"key", s.key}, {"label", s.label}};
        // Null players means that nothing can be counted for this step, unlike 0, which means
        // nobody reached it. The label also goes into `missing`.
        if (!s.event) {
            step["event"] = nullptr;
            step["players"] = nullptr;
            missing.push_back(s.label);
        } else {
            // A step nobody reached has no rows at all. find() is used rather than [], and the
            // step then reports 0 players and no median.
            auto it = byStep.find(index);
            step["event"] = s.level ? fmt::format("{} type {}", s.event, s.level) : s.event;
            step["players"] = it == byStep.end() ? 0 : it->second.players;
            step["firstSession"] = it == byStep.end() ? 0 : it->second.firstSession;
            auto m = it == byStep.end() ? std::nullopt : median(it->second.seconds);
            step["medianSeconds"] = m ? Json(*m) : Json(nullptr);
        }
        list.push_back(std::move(step));
    }
    out["steps"] = std::move(list);
    out["missing"] = std::move(missing);
    return out;
}

// Compares the buckets of each test over the players who joined in the range. The tests come from
// the served game data and from the joins themselves, then one statement per test returns counts
// by bucket and best level, from which shares, intervals and differences to the control are worked
// out.
Json Dashboard::buckets(const TimeRange& range) {
    const SqlDialect& d = _db.dialect();
    double now = _clock();
    std::string level = d.field(SqlDialect::EventField::LootLevel);
    std::string paid = d.field(SqlDialect::EventField::AdPaid);
    // SQL for midnight UTC of the day a member joined. For a join at 100000 it is 86400, and the
    // next day, in which a session counts as a return, runs from 172800 up to but not including
    // 259200.
    std::string joinDay = fmt::format("({} * 86400)", d.floorDiv("m.joined_at", 86400));

    // The tests of the served game data, with their buckets (a bucket nobody joined still shows).
    struct TestInfo {
        Json row;
        std::vector<std::int64_t> buckets;
        std::map<std::int64_t, std::int64_t> weights;
    };
    std::map<std::int64_t, TestInfo> tests;
    ServedData served = _servedData();
    if (served.document && served.document->contains("data")) {
        const Json& data = (*served.document)["data"];
        // Returns null when a table is absent or is not an object, so that incomplete game data
        // leaves tests or buckets out instead of raising an error.
        auto table = [&](const char* name) -> const Json* {
            auto it = data.find(name);
            return it != data.end() && it->is_object() ? &*it : nullptr;
        };
        auto intOf = [](const Json& row, const char* key) -> std::optional<std::int64_t> {
            auto it = row.find(key);
            if (it == row.end() || !it->is_number()) return std::nullopt;
            return it->get<std::int64_t>();
        };
        if (auto t = table("bucket_tests"))
            for (auto& [key, row] : t->items())
                if (auto id = row.is_object() ? intOf(row, "id") : std::nullopt) tests[*id].row = row;
        if (auto b = table("bucket_test_buckets"))
            for (auto& [key, row] : b->items()) {
                if (!row.is_object()) continue;
                auto id = intOf(row, "id");
                auto test = intOf(row, "bucket_test");
                if (!id || !test) continue;
                // This also creates the test when bucket_tests has no row for it. Its `row` then
                // stays null, and the answer says that the test is not in the game data.
                tests[*test].buckets.push_back(*id);
                tests[*test].weights[*id] = intOf(row, "weight").value_or(0);
            }
    }
    // Adds tests that players joined in the range but that are no longer served. try_emplace
    // leaves tests already read from the game data untouched.
    for (auto& r : _db.query("SELECT DISTINCT bucket_test FROM bucket_joins WHERE received_at >= ? AND received_at < ?",
                             {range.from, range.to}))
        tests.try_emplace(asInt(r[0]));

    // Per member: back the next day, best level of the first session, whether the shop's level
    // was reached, ads that paid. Members go in player order, so the looks into the per-player
    // indexes walk them front to back.
    std::string facts;
    // Both branches must deliver the same columns (returned, best, shop, ads) from `members m` and
    // close the bracket that `facts` opens in the statement below. Here the LEFT JOIN keeps
    // members who did not come back, and the CROSS JOINs lose nobody because an aggregate returns
    // a row even over no events.
    if (d.lateralJoins()) {
        // One walk of the member's levels gives both the best of the first session and the
        // shop (a join per member, which a scalar subquery cannot return two values of).
        facts = fmt::format(
            "CASE WHEN r.x IS NULL THEN 0 ELSE 1 END AS returned, COALESCE(l.best, 0) AS best, COALESCE(l.shop, 0) AS shop, a.ads "
            "FROM members m LEFT JOIN LATERAL (SELECT 1 AS x FROM events e WHERE e.user_id = m.user_id AND "
            "e.name = 'Session' AND e.received_at >= {0} + 86400 AND e.received_at < {0} + 172800 LIMIT 1) r ON true "
            "CROSS JOIN LATERAL (SELECT MAX(CASE WHEN e.session = 1 THEN {1} END) AS best, "
            "MAX(CASE WHEN {1} = 5 THEN 1 ELSE 0 END) AS shop FROM events e WHERE e.name = 'LootUnlocked' AND "
            "e.user_id = m.user_id) l "
            "CROSS JOIN LATERAL (SELECT COUNT(*) AS ads FROM events e WHERE e.name = 'AdClosed' AND "
            "e.user_id = m.user_id AND {2} = 1) a) ",
            joinDay, level, paid);
    } else {
        // The same facts as correlated subqueries. A member with no level in the first session
        // gets 0 as best, as in the other branch, and so still counts in the histogram and the
        // median.
        facts = fmt::format(
            "CASE WHEN EXISTS (SELECT 1 FROM events e{3} WHERE e.user_id = m.user_id AND e.name = 'Session' AND "
            "e.received_at >= {0} + 86400 AND e.received_at < {0} + 172800) THEN 1 ELSE 0 END AS returned, "
            // The highest level as the first entry from the top of the player's levels: one body
            // read per member, not one per level.
            "COALESCE((SELECT {1} FROM events e WHERE e.name = 'LootUnlocked' AND e.user_id = m.user_id AND "
            "e.session = 1 ORDER BY {1} DESC LIMIT 1), 0) AS best, "
            // The shop's button shows once level 5 was had.
            "CASE WHEN EXISTS (SELECT 1 FROM events e WHERE e.name = 'LootUnlocked' AND e.user_id = m.user_id AND "
            "{1} = 5) THEN 1 ELSE 0 END AS shop, "
            "(SELECT COUNT(*) FROM events e WHERE e.name = 'AdClosed' AND e.user_id = m.user_id AND {2} = 1) AS ads "
            "FROM members m) ",
            joinDay, level, paid, d.readThrough("dash_events_user_sessions"));
    }
    // Only a player's first join to a test counts, which the NOT EXISTS ensures by looking for a
    // lower id. That search has no time bound, so someone who first joined before the range is not
    // counted again for a later join inside it. Multiplying eligible by returned keeps the
    // returned players a subset of the eligible ones, so the share cannot exceed 1.
    std::string sql = fmt::format(
        "WITH members AS (SELECT j.user_id, j.bucket, j.received_at AS joined_at FROM bucket_joins j "
        "WHERE j.bucket_test = ? AND j.received_at >= ? AND j.received_at < ? AND NOT EXISTS (SELECT 1 FROM "
        "bucket_joins k WHERE k.user_id = j.user_id AND k.bucket_test = j.bucket_test AND k.id < j.id) "
        "ORDER BY j.user_id), "
        "facts AS (SELECT m.bucket, "
        "CASE WHEN {0} + 86400 <= ? THEN 1 ELSE 0 END AS eligible, {1}"
        "SELECT bucket, best, COUNT(*), SUM(eligible), SUM(eligible * returned), SUM(shop), SUM(ads) FROM facts "
        "GROUP BY bucket, best",
        joinDay, facts);

    Json list = Json::array();
    for (auto& [testId, info] : tests) {
        struct Figures {
            std::int64_t joined = 0, eligible = 0, returned = 0, shop = 0, ads = 0;
            Histogram best;
        };
        std::map<std::int64_t, Figures> byBucket;
        // Naming the key creates an entry full of zeros, so a bucket without joins is listed.
        // Buckets found only in the joins are added by the loop below.
        for (auto id : info.buckets) byBucket[id];
        // `now` is bound last because its placeholder, in the eligible column, follows those of
        // the members.
        for (auto& r : _db.query(sql, {testId, range.from, range.to, now})) {
            Figures& f = byBucket[asInt(r[0])];
            std::int64_t n = asInt(r[2]);
            // A row covers the members of one bucket who share a best level, so a bucket is spread
            // over several rows: best 4 with 10 members and best 6 with 5 make 15 joined and the
            // histogram {4: 10, 6: 5}.
            f.best[asInt(r[1])] += n;
            f.joined += n;
            f.eligible += asInt(r[3]);
            f.returned += asInt(r[4]);
            f.shop += asInt(r[5]);
            f.ads += asInt(r[6]);
        }
        Json test;
        test["id"] = testId;
        test["inGameData"] = !info.row.is_null();
        test["phase"] = info.row.is_object() && info.row.contains("phase") && info.row["phase"].is_string()
                            ? info.row["phase"]
                            : Json(nullptr);
        Json buckets = Json::array();
        // The control is the bucket with the lowest id, since the map is ordered by id. The
        // pointer stays valid because nothing is removed from byBucket while it is in use.
        const Figures* control = byBucket.empty() ? nullptr : &byBucket.begin()->second;
        for (auto& [bucketId, f] : byBucket) {
            Json b;
            b["id"] = bucketId;
            // Null when the bucket is known only from joins. A bucket whose game data row carries
            // no weight shows 0 instead.
            b["weight"] = info.weights.count(bucketId) ? Json(info.weights.at(bucketId)) : Json(nullptr);
            b["joined"] = f.joined;
            b["d1Eligible"] = f.eligible;
            b["d1Returned"] = f.returned;
            // With nobody eligible there is no share, so the answer is null rather than a division
            // by zero. The same guard protects the two shares per joined player below.
            b["d1"] = f.eligible ? Json(static_cast<double>(f.returned) / static_cast<double>(f.eligible)) : Json(nullptr);
            b["d1Interval"] = intervalJson(wilson(f.returned, f.eligible));
            auto m = median(f.best);
            b["medianBestLevel"] = m ? Json(*m) : Json(nullptr);
            b["reachedShop"] = f.shop;
            b["shopShare"] = f.joined ? Json(static_cast<double>(f.shop) / static_cast<double>(f.joined)) : Json(nullptr);
            b["shopInterval"] = intervalJson(wilson(f.shop, f.joined));
            b["adsPerPlayer"] = f.joined ? Json(static_cast<double>(f.ads) / static_cast<double>(f.joined)) : Json(nullptr);
            Json hist = Json::array();
            for (auto& [value, count] : f.best) hist.push_back(Json::array({value, count}));
            b["bestLevels"] = std::move(hist);
            // Compares addresses to leave out the control, which has nothing to be compared with
            // and so gets no vsControl.
            if (control && &f != control) {
                auto mc = median(control->best);
                Json diff;
                // Differences are this bucket minus the control: 30 of 120 against the control's
                // 20 of 100 is 0.25 - 0.20 = 0.05. The control's figures go first in the
                // shareDifference calls.
                diff["shopShare"] = {
                    {"value", f.joined && control->joined
                                  ? Json(static_cast<double>(f.shop) / static_cast<double>(f.joined) -
                                         static_cast<double>(control->shop) / static_cast<double>(control->joined))
                                  : Json(nullptr)},
                    {"interval", intervalJson(shareDifference(control->shop, control->joined, f.shop, f.joined))}};
                diff["d1"] = {
                    {"value", f.eligible && control->eligible
                                  ? Json(static_cast<double>(f.returned) / static_cast<double>(f.eligible) -
                                         static_cast<double>(control->returned) / static_cast<double>(control->eligible))
                                  : Json(nullptr)},
                    {"interval",
                     intervalJson(shareDifference(control->returned, control->eligible, f.returned, f.eligible))}};
                // The last argument comes from the ids alone, 3012 for test 3 and bucket 12, so it
                // does not change from one request to the next.
                diff["medianBestLevel"] = {
                    {"value", m && mc ? Json(*m - *mc) : Json(nullptr)},
                    {"interval", intervalJson(medianDifference(control->best, f.best, 2000,
                                                               static_cast<std::uint64_t>(testId * 1000 + bucketId)))}};
                b["vsControl"] = std::move(diff);
            }
            buckets.push_back(std::move(b));
        }
        test["control"] = byBucket.empty() ? Json(nullptr) : Json(byBucket.begin()->first);
        test["buckets"] = std::move(buckets);
        list.push_back(std::move(test));
    }
    return {{"from", dayText(range.from)}, {"to", dayText(range.to - 1)}, {"tests", std::move(list)}};
}

// Totals first, then the 200 most frequent conditions, each with its newest report as an example,
// and last a series over time.
Json Dashboard::errors(const TimeRange& range) {
    const SqlDialect& d = _db.dialect();
    Json out{{"from", dayText(range.from)}, {"to", dayText(range.to - 1)}};
    auto totals = _db.query("SELECT COUNT(*), COUNT(DISTINCT condition) FROM errors WHERE received_at >= ? AND received_at < ?",
                            {range.from, range.to});
    out["total"] = asInt(totals.front()[0]);
    out["conditions"] = asInt(totals.front()[1]);

    // MAX(id) picks each condition's newest report, whose long text is then fetched by id instead
    // of being dragged through the grouping. Ties in the count are ordered by condition, so the
    // list and its cut at 200 do not vary between requests.
    auto rows = _db.query(
        "SELECT condition, COUNT(*) AS n, COUNT(DISTINCT user_id), MIN(received_at), MAX(received_at), MAX(id) "
        "FROM errors WHERE received_at >= ? AND received_at < ? GROUP BY condition ORDER BY n DESC, condition LIMIT 200",
        {range.from, range.to});
    std::vector<SqlValue> ids;
    std::string marks;
    // Adds one placeholder for each id, so the IN list and its values have the same length.
    for (auto& r : rows) {
        ids.push_back(r[5]);
        marks += marks.empty() ? "?" : ", ?";
    }
    std::map<std::int64_t, const SqlRow*> examples;
    // Declared outside the block below because `examples` points into it, and those pointers are
    // still needed when the list is built.
    std::vector<SqlRow> exampleRows;
    // Without reports the list would be "IN ()", which PostgreSQL rejects as a syntax error.
    if (!ids.empty()) {
        exampleRows = _db.query(fmt::format("SELECT id, type, stack_trace, user_id, version, sub_version, build, "
                                            "received_at, game FROM errors WHERE id IN ({})",
                                            marks),
                                ids);
        for (auto& r : exampleRows) examples[asInt(r[0])] = &r;
    }
    Json list = Json::array();
    for (auto& r : rows) {
        Json e{{"condition", cut(asText(r[0]))}, {"count", asInt(r[1])}, {"players", asInt(r[2])},
               {"firstSeen", asDouble(r[3])}, {"lastSeen", asDouble(r[4])}};
        if (auto it = examples.find(asInt(r[5])); it != examples.end()) {
            const SqlRow& x = *it->second;
            std::string version = isNull(x[4]) ? "" : fmt::format("{}.{}.{}", asInt(x[4]), asInt(x[5]), asInt(x[6]));
            e["example"] = {{"type", isNull(x[1]) ? Json(nullptr) : Json(cut(asText(x[1]), 40))},
                            {"stackTrace", cut(asText(x[2]), 4000)},
                            {"userId", isNull(x[3]) ? Json(nullptr) : Json(cut(asText(x[3]), 200))},
                            {"version", version},
                            {"game", isNull(x[8]) ? Json(nullptr) : Json(cut(asText(x[8]), 100))},
                            {"at", asDouble(x[7])}};
        }
        list.push_back(std::move(e));
    }
    out["byCondition"] = std::move(list);

    // Reports over the range: per hour up to a week, per day beyond.
    int width = range.to - range.from <= 7 * kDay ? 3600 : 86400;
    // Slots are counted from the range's start, which is why range.from is bound twice. With
    // hourly slots and a start of 172800, a report at 180100 is 7300 seconds in and falls into
    // slot 2. A full week gives 168 points.
    auto series = _db.query(fmt::format("SELECT {0} AS slot, COUNT(*) FROM errors WHERE received_at >= ? AND "
                                        "received_at < ? GROUP BY slot ORDER BY slot",
                                        d.floorDiv("received_at - ?", width)),
                            {range.from, range.from, range.to});
    std::map<std::int64_t, std::int64_t> perSlot;
    for (auto& r : series) perSlot[asInt(r[0])] = asInt(r[1]);
    Json points = Json::array();
    // Keeps a range that reaches into the future from trailing a long row of empty slots.
    double end = std::min(range.to, _clock() + width);
    // perSlot[slot] yields 0 for a slot without reports, so the series has no gaps.
    for (std::int64_t slot = 0; range.from + static_cast<double>(slot * width) < end; ++slot)
        points.push_back(Json::array({range.from + static_cast<double>(slot * width), perSlot[slot]}));
    out["seriesWidth"] = width;
    out["series"] = std::move(points);
    return out;
}

// Counts closed ads, and those that paid, for each pair of placement and type. A single GROUP BY
// would have to walk all matching entries, so the values are looked up one by one and each pair is
// then counted for itself.
Json Dashboard::ads(const TimeRange& range) {
    const SqlDialect& d = _db.dialect();
    const std::string placement = d.field(SqlDialect::EventField::AdPlacement);
    const std::string type = d.field(SqlDialect::EventField::AdType);
    const std::string paid = d.field(SqlDialect::EventField::AdPaid);
    const std::string from = "FROM events" + d.readThrough("dash_events_ads_by_field") + " WHERE name = 'AdClosed'";

    // Every figure is an index seek on the ads index (placement, type, paid, time): the fields
    // are its keys, so no body is read but one per placement and type met. First the placements
    // and types there are (a walk from one value to the next), then the range's count of each
    // with and without pay.
    auto valueIs = [](const std::string& expr, const std::optional<std::string>& v, std::vector<SqlValue>& params) {
        if (!v) return expr + " IS NULL";
        params.emplace_back(*v);
        return expr + " = ?";
    };
    // Lists the distinct values of `expr` by asking again and again for the smallest one above the
    // last. For the values a and b it asks for the first non-null value (a), the next above a (b),
    // and then finds none above b. Null is looked for beforehand, as no comparison would ever
    // return it.
    auto valuesOf = [&](const std::string& expr, const std::string& where, const std::vector<SqlValue>& whereParams,
                        std::size_t limit) {
        std::vector<std::optional<std::string>> values;
        if (!_db.query(fmt::format("SELECT 1 {} {} AND {} IS NULL LIMIT 1", from, where, expr), whereParams).empty())
            values.emplace_back(std::nullopt);
        std::optional<std::string> last;
        while (values.size() < limit) {
            // The values of `where` come first and `last` after them, as in the text of the
            // statement.
            std::vector<SqlValue> params = whereParams;
            if (last) params.emplace_back(*last);
            auto rows = _db.query(fmt::format("SELECT {0} {1} {2} AND {0} {3} ORDER BY {0} LIMIT 1", expr, from, where,
                                              last ? "> ?" : "IS NOT NULL"),
                                  params);
            if (rows.empty() || isNull(rows.front()[0])) break;
            last = asText(rows.front()[0]);
            values.emplace_back(last);
        }
        return values;
    };
    struct Group {
        std::optional<std::string> placement, type;
        std::int64_t closed = 0, paid = 0;
    };
    std::vector<Group> groups;
    // Clients name placements and types: past this many pairs the list is cut (and says so).
    std::size_t pairs = 0;
    bool truncated = false;
    for (auto& p : valuesOf(placement, "", {}, kLongestAdsList)) {
        std::vector<SqlValue> params;
        std::string where = " AND " + valueIs(placement, p, params);
        // The limit passed on is what is left of the allowance. The subtraction cannot wrap below
        // zero, because the outer loop ends as soon as `pairs` reaches kLongestAdsList.
        for (auto& t : valuesOf(type, where, params, kLongestAdsList - pairs)) {
            if (++pairs > kLongestAdsList) break;
            Group g{p, t};
            // Two counts per pair, each with a fixed value for `paid`, so that the time range can
            // follow it as the last index key. With 7 ads unpaid and 3 paid, closed is 10 and paid
            // is 3.
            for (std::int64_t pay : {0, 1}) {
                std::vector<SqlValue> countParams;
                // One clause after the other: their parameters go in this order.
                std::string placementIs = valueIs(placement, p, countParams);
                std::string typeIs = valueIs(type, t, countParams);
                std::string sql = fmt::format("SELECT COUNT(*) {} AND {} AND {} AND {} = ? AND received_at >= ? AND "
                                              "received_at < ?",
                                              from, placementIs, typeIs, paid);
                countParams.insert(countParams.end(), {pay, range.from, range.to});
                std::int64_t n = asInt(_db.query(sql, countParams).front()[0]);
                g.closed += n;
                if (pay) g.paid += n;
            }
            // The pairs were collected without regard to time, so those with no ad in the range
            // are dropped here.
            if (g.closed) groups.push_back(std::move(g));
        }
        if (pairs >= kLongestAdsList) {
            truncated = true;
            break;
        }
    }
    // Most closed ads first; pairs with equal counts keep the order in which they were found.
    std::stable_sort(groups.begin(), groups.end(), [](const Group& a, const Group& b) { return a.closed > b.closed; });
    if (groups.size() > 200) groups.resize(200);
    std::vector<SqlRow> rows;
    for (auto& g : groups)
        rows.push_back({g.placement ? SqlValue(*g.placement) : SqlValue(), g.type ? SqlValue(*g.type) : SqlValue(),
                        g.closed, g.paid});
    Json list = Json::array();
    std::int64_t closed = 0, paidTotal = 0;
    for (auto& r : rows) {
        std::int64_t n = asInt(r[2]), p = asInt(r[3]);
        closed += n;
        paidTotal += p;
        list.push_back({{"placement", isNull(r[0]) ? Json(nullptr) : Json(cut(asText(r[0]), 100))},
                        {"type", isNull(r[1]) ? Json(nullptr) : Json(cut(asText(r[1]), 100))},
                        {"closed", n},
                        {"paid", p},
                        {"share", n ? Json(static_cast<double>(p) / static_cast<double>(n)) : Json(nullptr)},
                        {"interval", intervalJson(wilson(p, n))}});
    }
    return {{"from", dayText(range.from)}, {"to", dayText(range.to - 1)}, {"closed", closed},
            {"paid", paidTotal},           {"byPlacement", std::move(list)}, {"truncated", truncated}};
}

// Collects what is known about one player. The id reaches the queries as a bound value in full
// length; only the copy sent back is cut.
Json Dashboard::player(const std::string& userId) {
    const SqlDialect& d = _db.dialect();
    Json out{{"userId", cut(userId, 200)}};
    Json sessions = Json::array();
    // Sessions and levels by the device's clock: events wait on the device until the game is
    // online, so their arrival says little about when they happened.
    for (auto& r : _db.query("SELECT session, MIN(COALESCE(local_time, received_at)) AS start, "
                             "MAX(COALESCE(local_time, received_at)), COUNT(*), "
                             "SUM(CASE WHEN name = 'SessionEnd' THEN 1 ELSE 0 END) FROM events WHERE user_id = ? "
                             "GROUP BY session ORDER BY start DESC LIMIT 100",
                             {userId}))
        sessions.push_back({{"session", isNull(r[0]) ? Json(nullptr) : Json(asInt(r[0]))},
                            {"start", asDouble(r[1])},
                            {"last", asDouble(r[2])},
                            {"events", asInt(r[3])},
                            {"ended", asInt(r[4]) > 0}});
    // Must be read before the next line moves the list away. A player with no events at all counts
    // as not found, while the sections below are still filled with whatever exists.
    out["found"] = !sessions.empty();
    out["sessions"] = std::move(sessions);

    // Stays null when the player has no Session event; otherwise the device described is that of
    // the latest one received.
    out["device"] = nullptr;
    auto device = _db.query(fmt::format("SELECT {}, {}, {}, {}, {} FROM events WHERE user_id = ? AND name = 'Session' "
                                        "ORDER BY received_at DESC LIMIT 1",
                                        d.jsonText("body", "_deviceModel"), d.jsonText("body", "_operatingSystem"),
                                        d.jsonInt("body", "_v"), d.jsonInt("body", "_s"), d.jsonInt("body", "_b")),
                            {userId});
    if (!device.empty()) {
        auto& r = device.front();
        out["device"] = {{"model", cut(asText(r[0]), 200)},
                         {"os", cut(asText(r[1]), 200)},
                         {"version", fmt::format("{}.{}.{}", asInt(r[2]), asInt(r[3]), asInt(r[4]))}};
    }

    Json joins = Json::array();
    for (auto& r : _db.query("SELECT bucket_test, bucket, received_at FROM bucket_joins WHERE user_id = ? ORDER BY id "
                             "LIMIT 100",
                             {userId}))
        joins.push_back({{"test", asInt(r[0])}, {"bucket", asInt(r[1])}, {"at", asDouble(r[2])}});
    out["bucketJoins"] = std::move(joins);

    Json levels = Json::array();
    std::int64_t best = 0;
    for (auto& r : _db.query(fmt::format("SELECT COALESCE(local_time, received_at) AS t, {0}, session FROM events "
                                         "WHERE name = 'LootUnlocked' AND user_id = ? ORDER BY t LIMIT 1000",
                                         d.field(SqlDialect::EventField::LootLevel)),
                             {userId})) {
        // Keeps the highest level so far, so the curve never falls: levels 3, 5, 4 in order of
        // time become 3, 5, 5. This depends on the rows being sorted by time.
        best = std::max(best, asInt(r[1]));
        levels.push_back(Json::array({asDouble(r[0]), best}));
    }
    out["bestLevel"] = best;
    out["bestLevelOverTime"] = std::move(levels);

    Json events = Json::array();
    // Events that arrive together share a time, so the id decides between them and the newest
    // stays on top.
    for (auto& r : _db.query("SELECT received_at, name, session, seq, body FROM events WHERE user_id = ? "
                             "ORDER BY received_at DESC, id DESC LIMIT 50",
                             {userId})) {
        // The event's own fields, without the envelope every event carries.
        std::string fields;
        // With exceptions turned off, a body that is not valid JSON gives a value that is not an
        // object, and the event is listed with empty fields instead of failing the whole answer.
        Json body = Json::parse(asText(r[4]), nullptr, false);
        if (body.is_object()) {
            // A body of {"_v": 1, "route": "x", "type": 5} leaves {"type": 5}.
            Json own = Json::object();
            for (auto& [key, value] : body.items())
                if (!key.empty() && key[0] != '_' && key != "route") own[key] = value;
            // The replace handler substitutes invalid UTF-8, where the default one would throw.
            // The result goes out as text, not as nested JSON, because the cut to 500 bytes below
            // may end it in the middle of a value.
            fields = own.empty() ? "" : own.dump(-1, ' ', false, Json::error_handler_t::replace);
        }
        events.push_back({{"at", asDouble(r[0])},
                          {"name", cut(asText(r[1]), 100)},
                          {"session", isNull(r[2]) ? Json(nullptr) : Json(asInt(r[2]))},
                          {"seq", isNull(r[3]) ? Json(nullptr) : Json(asInt(r[3]))},
                          {"fields", cut(fields, 500)}});
    }
    out["lastEvents"] = std::move(events);

    Json errors = Json::array();
    for (auto& r : _db.query("SELECT received_at, condition, type, stack_trace FROM errors WHERE user_id = ? "
                             "ORDER BY received_at DESC, id DESC LIMIT 20",
                             {userId}))
        errors.push_back({{"at", asDouble(r[0])},
                          {"condition", cut(asText(r[1]))},
                          {"type", cut(asText(r[2]), 40)},
                          {"stackTrace", cut(asText(r[3]), 4000)}});
    out["lastErrors"] = std::move(errors);
    return out;
}

}  // namespace vantrel::server::admin
