// The game process end to end: play headless (open crates, merge), quit, and start again two
// hours and then half a day later under a shifted system clock (faketime). The second start
// shows the away pay at the reduced rate and drops the owed crates on the free platforms; the
// third pays exactly the eight-hour cap.

#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "core/Helpers.h"
#include "engine/base/Value.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class ComeBack : public ::testing::Test {
protected:
    void SetUp() override {
        if (std::system("command -v faketime >/dev/null 2>&1") != 0) GTEST_SKIP() << "faketime is not installed";
        data = dir.path() + "/data";
    }
    // Runs the game; `shift` is a faketime offset ("+2h") or empty for the real clock.
    void run(const std::string& shift, const std::string& args) {
        std::string cmd = (shift.empty() ? "" : "faketime -f '" + shift + "' ") + std::string(VANTREL_GAME_EXE) +
                          " --headless --skip-tutorial --data-dir '" + data +
                          "' --endpoint ws://127.0.0.1:9/prod/ --time-zone America/New_York " + args +
                          " >>'" + dir.path() + "/game.log' 2>&1";
        ASSERT_EQ(std::system(cmd.c_str()), 0) << cmd;
    }
    // The player's record as the game last wrote it.
    Value save() {
        Value prefs = Value::parse(readFile(data + "/prefs.json"));
        std::string id = prefs["userId"].get<std::string>();
        Value file = Value::parse(readFile(data + "/User/" + id + ".json"));
        return Value::parse(Helpers::Base64Decode(file["d"].get<std::string>()));
    }
    static double balance(const Value& s) { return s["currencies"]["1"]["amount"].get<double>(); }
    static int crates(const Value& s) {
        int n = 0;
        for (auto& [k, row] : s["loots"].items()) n += row.value("in_crate", false) ? 1 : 0;
        return n;
    }
    // The text of the scene object at `path` in a scene dump, or nothing.
    static std::optional<std::string> textAt(const Value& dump, const std::string& suffix) {
        for (const Value& e : dump) {
            std::string p = e["path"].get<std::string>();
            if (p.size() >= suffix.size() && p.compare(p.size() - suffix.size(), suffix.size(), suffix) == 0 &&
                e["text"].is_string())
                return e["text"].get<std::string>();
        }
        return std::nullopt;
    }
    static double number(std::string text) {
        std::erase(text, ',');
        return std::stod(text);
    }

    test::TempDir dir;
    std::string data;
};

}  // namespace

TEST_F(ComeBack, AwayPayAndOwedCratesAfterTwoHoursAndTheCapAfterHalfADay) {
    // Four crates drop in the first two minutes; open them, buy, and merge two into level 2,
    // whose discovery adds a fifth platform.
    std::string script = dir.path() + "/play.json";
    {
        std::ofstream out(script);
        out << R"([{"at":3,"kind":"down","x":270,"y":765},{"at":3.1,"kind":"up","x":270,"y":765})";
        const int px[4][2] = {{203, 345}, {337, 345}, {203, 480}, {337, 480}};
        for (int i = 0; i < 4; ++i) {
            double t = 125 + 0.3 * i;
            out << R"(,{"at":)" << t << R"(,"kind":"down","x":)" << px[i][0] << R"(,"y":)" << px[i][1] << "}";
            out << R"(,{"at":)" << t + 0.1 << R"(,"kind":"up","x":)" << px[i][0] << R"(,"y":)" << px[i][1] << "}";
        }
        out << R"(,{"at":127,"kind":"down","x":337,"y":345})";
        for (int k = 1; k <= 8; ++k)
            out << R"(,{"at":)" << 127 + 0.06 * k << R"(,"kind":"move","x":)" << 337 - 134 * k / 8 << R"(,"y":345})";
        out << R"(,{"at":127.7,"kind":"up","x":203,"y":345})";
        out << R"(,{"at":130,"kind":"down","x":270,"y":780},{"at":130.1,"kind":"up","x":270,"y":780}])";
    }
    run("", "--input '" + script + "' --seconds 140");
    Value first = save();
    ASSERT_EQ(first["platforms"].size(), 5u) << "the level-2 discovery gives a platform";
    ASSERT_EQ(first["loots"].size(), 3u);
    EXPECT_EQ(crates(first), 0);
    double paidUntil = first["default"][""].value("paid_until", 0.0);
    ASSERT_GT(paidUntil, 0.0) << "interval payouts start the away clock";

    // Two hours later: 5 % of the income of level 2 on grass (2.2 coins a second) for the time
    // since the last payout, shown once counted up, and twelve crates owed for two free places.
    std::string dump = dir.path() + "/dump.json";
    // A headless run's clock follows its simulated time, so the first run ended a little
    // "later" than the wall clock says; the bounds come from the saved stamp itself.
    auto wall = [] {
        return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    };
    double before = wall() + 7200;
    run("+2h", "--dump-scene '" + dump + "' --at 9 --seconds 10");
    double after = wall() + 7200 + 10;
    Value scene = Value::parse(readFile(dump));
    std::optional<std::string> shown = textAt(scene, "UIAwayPay/Panel/Well/Earnings");
    ASSERT_TRUE(shown) << "no away-pay popup in the scene";
    double earned = number(*shown);
    EXPECT_GE(earned, std::floor((before - paidUntil) * 2.2 * 0.05) - 1);
    EXPECT_LE(earned, std::floor((after - paidUntil) * 2.2 * 0.05) + 1);
    EXPECT_GT(earned, 700);
    Value second = save();
    double gained = balance(second) - balance(first);
    EXPECT_GE(gained, earned);
    EXPECT_LE(gained, earned + 2 * 11);  // and at most the first interval payouts of the run
    EXPECT_EQ(second["loots"].size(), 5u);
    EXPECT_EQ(crates(second), 2);

    // Half a day after the first run, ten hours after the second: the eight-hour cap exactly.
    run("+12h", "--dump-scene '" + dump + "' --at 9 --seconds 9.5");
    scene = Value::parse(readFile(dump));
    shown = textAt(scene, "UIAwayPay/Panel/Well/Earnings");
    ASSERT_TRUE(shown);
    EXPECT_EQ(number(*shown), std::floor(28800.0f * 2.2f * 0.05f));
    EXPECT_EQ(save()["loots"].size(), 5u);  // the board was full: owed crates are dropped
}
