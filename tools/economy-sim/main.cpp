// vantrel-economy-sim: plays the game's economy from a game-data document and prints how long
// a player takes to reach each loot level.
//
//   vantrel-economy-sim [FILE] [--bucket N] [--runs N] [--levels] [--sessions N --session-minutes M]
//   vantrel-economy-sim [FILE] --check-pacing
//
// --check-pacing plays the two reference players of the design and exits 1 when a pacing
// target is missed: an active player (no breaks) reaches the shop (level 5) in 3-8 minutes and
// level 12 in 1-2 hours; a regular player (three 20-minute sessions a day) reaches the top
// level after at least two weeks and within four months.

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include <CLI/CLI.hpp>

#include "BuildSettings.h"
#include "EconomyData.h"
#include "Simulation.h"

using namespace vantrel::sim;

namespace {

// The unit grows with the value: below one hour minutes, below two days (172800 s) hours, from
// there on days. So 5400 gives "1.50 h", while 172800 is no longer below the second limit and
// gives "2.0 days".
std::string duration(double seconds) {
    char buf[64];
    if (seconds < 3600) {
        std::snprintf(buf, sizeof buf, "%.1f min", seconds / 60);
    } else if (seconds < 2 * 86400) {
        std::snprintf(buf, sizeof buf, "%.2f h", seconds / 3600);
    } else {
        std::snprintf(buf, sizeof buf, "%.1f days", seconds / 86400);
    }
    return buf;
}

std::string amount(double x) {
    static const char* suffix[] = {"", "K", "M", "B", "T", "Q", "AA", "BB", "CC", "DD", "EE", "FF", "GG"};
    int i = 0;
    // Each division by 1000 moves one suffix on: 1234567 becomes 1.234567 with i = 2 and prints as
    // "1.23M". The limit of 12 keeps i on the last of the 13 suffixes, so larger amounts stay in
    // "GG" with a growing number in front. fabs lets negative amounts scale the same way.
    while (std::fabs(x) >= 1000 && i < 12) {
        x /= 1000;
        ++i;
    }
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.3g%s", x, suffix[i]);
    return buf;
}

struct Summary {
    std::vector<SimResult> runs;

    // The median over the runs of the time a level was reached (play or calendar), or -1 when
    // some run never reached it.
    double median(int level, bool calendar) const {
        // `runs` must not be empty and `level` must be a valid index of each run's `reached`,
        // because neither is checked here.
        std::vector<double> t;
        for (const auto& r : runs) {
            const auto& at = r.reached[static_cast<size_t>(level)];
            // A single run without the level makes the whole result -1, so a median never hides
            // the runs that fell short.
            if (!at) return -1;
            t.push_back(calendar ? at->calendarSeconds : at->playSeconds);
        }
        std::sort(t.begin(), t.end());
        // With an even number of runs this takes the upper of the two middle values, not their
        // mean: four runs give index 2, the third smallest.
        return t[t.size() / 2];
    }
};

Summary play(const EconomyData& data, const PlayStyle& style, int runs, unsigned seed, double maxDays) {
    Summary s;
    for (int i = 0; i < runs; ++i) {
        // Run i gets seed + i, so the runs differ from each other but the same arguments repeat
        // the same set: seed 1 with five runs plays seeds 1 to 5. Each run starts from a fresh
        // Simulation, which keeps a reference to `data`.
        Simulation sim(data, style, seed + static_cast<unsigned>(i));
        s.runs.push_back(sim.run(maxDays * 86400));
    }
    return s;
}

// Shows one concrete run, the one with the first seed, so its times can differ from the medians
// that printSummary prints below it.
void printLevels(const EconomyData& data, const Summary& s) {
    const SimResult& r = s.runs.front();
    std::printf("level   play time    calendar     income/s    coins   board grass  bought  level 1\n");
    for (int level = 1; level <= data.topLevel(); ++level) {
        const auto& at = r.reached[static_cast<size_t>(level)];
        // The table ends at the first level without a record, since `at` may not be dereferenced
        // when empty.
        if (!at) break;
        std::printf("%5d  %11s  %11s  %10s  %8s  %5d %5d  %6lld  %6lld\n", level, duration(at->playSeconds).c_str(),
                    duration(at->calendarSeconds).c_str(), amount(at->income).c_str(), amount(at->coins).c_str(),
                    at->platforms, at->grass, static_cast<long long>(at->purchases),
                    static_cast<long long>(at->levelOnePurchases));
    }
    std::printf("merges %lld, purchases %lld, crates %lld, trashed %lld\n", static_cast<long long>(r.merges),
                static_cast<long long>(r.purchases), static_cast<long long>(r.crates), static_cast<long long>(r.trashed));
    std::printf("purchases by level:");
    for (int level = 1; level <= data.topLevel(); ++level) {
        if (r.bought[static_cast<size_t>(level)] > 0) std::printf(" %d:%d", level, r.bought[static_cast<size_t>(level)]);
    }
    std::printf("\n");
    double all = r.payoutCoins + r.tapCoins + r.comboCoins + r.awayCoins;
    // Guards the division for a run that earned nothing. The shares are rounded one by one, so
    // they need not add up to exactly 100.
    if (all > 0) {
        std::printf("coins earned: %.0f%% interval payouts, %.0f%% taps, %.0f%% hammer, %.0f%% away\n",
                    100 * r.payoutCoins / all, 100 * r.tapCoins / all, 100 * r.comboCoins / all, 100 * r.awayCoins / all);
    }
}

void printSummary(const EconomyData& data, const Summary& s, const char* who) {
    auto show = [&](int level, const char* name) {
        // The two medians are sorted separately and may come from different runs. Testing `p`
        // alone is enough, because a missing level makes both of them -1.
        double p = s.median(level, false), c = s.median(level, true);
        if (p < 0) {
            std::printf("  %-10s not reached\n", name);
        } else {
            std::printf("  %-10s %s of play, %s since the first start\n", name, duration(p).c_str(), duration(c).c_str());
        }
    };
    std::printf("%s (median of %zu runs):\n", who, s.runs.size());
    show(data.settings.shopLevel, "shop");
    show(12, "level 12");
    show(data.topLevel(), "top level");
}

// Plays its own two styles, so the caller's options for actions, taps, ads, sessions and the day
// limit have no effect here; only the runs and the seed carry over.
int checkPacing(const EconomyData& data, int runs, unsigned seed) {
    PlayStyle active;
    Summary a = play(data, active, runs, seed, 60);
    printSummary(data, a, "active player, no breaks");
    PlayStyle regular;
    regular.sessionMinutes = 20;
    regular.sessionsPerDay = 3;
    // The limit of 200 days lies well beyond the 120 allowed, so a player who needs 150 days is
    // reported with that time instead of as "forever".
    Summary r = play(data, regular, runs, seed, 200);
    printSummary(data, r, "regular player, three 20-minute sessions a day");

    int failures = 0;
    // Counts a miss and carries on, so one call reports each missed target and not just the first.
    auto expect = [&](bool ok, const std::string& what) {
        if (!ok) {
            std::printf("PACING MISSED: %s\n", what.c_str());
            ++failures;
        }
    };
    // The first two targets are measured in play time, the last in calendar time, where the breaks
    // between sessions count. An unreached level comes back as -1, which fails the lower bounds
    // below and so counts as a miss.
    double shop = a.median(data.settings.shopLevel, false);
    double twelve = a.median(12, false);
    double top = r.median(data.topLevel(), true);
    expect(shop >= 180 && shop <= 480, "the shop should open after 3-8 minutes of play, took " + duration(shop));
    expect(twelve >= 3600 && twelve <= 7200, "level 12 should take 1-2 hours of play, took " + duration(twelve));
    expect(top >= 14 * 86400 && top <= 120 * 86400,
           "the top level should take weeks (14-120 days) for a regular player, took " + (top < 0 ? std::string("forever") : duration(top)));
    if (failures == 0) std::printf("pacing OK\n");
    return failures == 0 ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    CLI::App app{"Plays the economy of a Vantrel game-data document"};
    std::string file = std::string(VANTREL_SOURCE_ASSETS) + "/typeData.json";
    int bucket = 0, runs = 5;
    unsigned seed = 1;
    double maxDays = 120;
    bool levels = false, pacing = false, csv = false;
    PlayStyle style;
    app.add_option("file", file, "game-data document")->capture_default_str();
    app.add_option("--bucket", bucket, "apply the mask of this bucket of bucket_test_buckets first");
    // The lower bound of 1 is what keeps Summary::runs filled, which median() and printLevels rely
    // on.
    app.add_option("--runs", runs, "runs with different random seeds (medians are shown)")->check(CLI::Range(1, 1000));
    app.add_option("--seed", seed, "first random seed");
    app.add_option("--max-days", maxDays, "stop after this many days since the first start");
    app.add_option("--actions", style.actionsPerSecond, "drags and crate taps per second")->capture_default_str();
    app.add_option("--taps", style.tapsPerSecond, "taps on the best loot per second")->capture_default_str();
    app.add_flag("--ads", style.watchAds, "watch every rewarded video (doubler on, away earnings doubled)");
    app.add_option("--session-minutes", style.sessionMinutes, "length of a session (0: play without breaks)");
    app.add_option("--sessions", style.sessionsPerDay, "sessions a day")->check(CLI::Range(1, 96));
    app.add_flag("--levels", levels, "print the first run level by level");
    app.add_flag("--csv", csv, "print level,play_seconds,calendar_seconds (medians; -1: not reached) and nothing else");
    app.add_flag("--check-pacing", pacing, "play the reference players and check the design's pacing targets");
    // The options are bound to the variables above, which keep their initial values when an option
    // is absent. On a parse error or --help this macro returns from main with the library's exit
    // code.
    CLI11_PARSE(app, argc, argv);

    try {
        EconomyData data = loadEconomyFile(file, bucket);
        // Comes before the banner below so that the output holds only CSV. It also wins over
        // --check-pacing and --levels when they are given together.
        if (csv) {
            Summary s = play(data, style, runs, seed, maxDays);
            std::printf("level,play_seconds,calendar_seconds\n");
            for (int level = 1; level <= data.topLevel(); ++level) {
                std::printf("%d,%.1f,%.1f\n", level, s.median(level, false), s.median(level, true));
            }
            return 0;
        }
        std::printf("%s: %d loot levels, shop at level %d%s\n", file.c_str(), data.topLevel(), data.settings.shopLevel,
                    bucket > 0 ? (", bucket " + std::to_string(bucket)).c_str() : "");
        // Returns before the player described by the options is simulated, so --levels prints
        // nothing in this mode.
        if (pacing) return checkPacing(data, runs, seed);
        Summary s = play(data, style, runs, seed, maxDays);
        if (levels) printLevels(data, s);
        printSummary(data, s, style.sessionMinutes > 0 ? "player with sessions" : "player without breaks");
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "vantrel-economy-sim: %s\n", e.what());
        // Exit code 2 tells a failure such as an exception while loading apart from a missed
        // pacing target, which exits with 1.
        return 2;
    }
}
