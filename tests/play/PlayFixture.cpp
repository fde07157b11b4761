/*
 * Builds the game's arguments and timed mouse events, runs the game to its end and turns the files
 * it leaves into plain values. A test typically dumps a scene, takes a rectangle from it, aims a
 * click or drag at its centre, plays that in a second run and then reads the save or the journal.
 * Missing or malformed files mostly come back as empty results, so it is the test's own assertions
 * that notice them.
 */
#include "PlayFixture.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "GameProcess.h"
#include "core/Helpers.h"

namespace vantrel::test {

// Parses with exceptions off: a missing file reads as empty text, and like broken JSON it gives a
// discarded value, which is neither object, array nor null. Callers therefore test for the type
// they need.
Value readJsonFile(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return Value::parse(s.str(), nullptr, false);
}

void writeJsonFile(const std::string& path, const Value& v) { std::ofstream(path) << v.dump(); }

std::vector<std::string> freshStartArgs(const std::string& dataDir, FreshStart how,
                                        const std::vector<std::string>& more) {
    std::vector<std::string> args{"--data-dir", dataDir, "--endpoint", kNoServer, "--time-zone", kNoPromptZone};
    if (!how.window) args.insert(args.begin(), "--headless");
    if (!how.tutorial) args.push_back("--skip-tutorial");
    args.insert(args.end(), more.begin(), more.end());
    return args;
}

// A run past the limit is killed by wait() and gives -1. The log is read after that, so it holds
// all the run wrote.
PlayRun play(const std::vector<std::string>& args, const std::string& logFile, double limitSeconds) {
    GameProcess game(args, logFile);
    PlayRun run;
    run.code = game.wait(limitSeconds);
    run.log = game.log();
    return run;
}

PlayRun playAndDump(std::vector<std::string> args, const std::string& workDir, const Value& input, double at,
                    double limitSeconds) {
    // An empty array is not null, so it is still written and passed on as an input without events.
    if (!input.is_null()) {
        writeJsonFile(workDir + "/input.json", input);
        args.insert(args.end(), {"--input", workDir + "/input.json"});
    }
    args.insert(args.end(), {"--dump-scene", workDir + "/scene.json", "--at", std::to_string(at)});
    PlayRun run = play(args, workDir + "/game.log", limitSeconds);
    run.dump = readJsonFile(workDir + "/scene.json");
    return run;
}

// Unpacks one level only and does not sort by time, so the parts must be given in playing order.
Value concat(std::initializer_list<Value> parts) {
    Value all = Value::array();
    for (const Value& p : parts)
        for (const Value& e : p) all.push_back(e);
    return all;
}

namespace {
// The rect is read as x, y, width, height; an object without four entries there has no place on
// the screen.
std::optional<ScreenRect> toRect(const Value& e) {
    if (!e.is_object() || !e.contains("rect") || !e["rect"].is_array() || e["rect"].size() != 4) return std::nullopt;
    const Value& r = e["rect"];
    return ScreenRect{{r[0].get<float>(), r[1].get<float>()}, {r[2].get<float>(), r[3].get<float>()}};
}
}  // namespace

// The first match decides: if it has no usable rect the result is empty, even when a later object
// has the same name.
std::optional<ScreenRect> rectNamed(const Value& dump, const std::string& name) {
    if (!dump.is_array()) return std::nullopt;
    for (const Value& e : dump)
        if (e.value("name", "") == name) return toRect(e);
    return std::nullopt;
}

std::vector<ScreenRect> lootOfLevel(const Value& dump, int level) {
    std::vector<ScreenRect> out;
    if (!dump.is_array()) return out;
    // The whole path is compared, so level 1 looks for "Loot 1/model" and does not also pick up
    // "Loot 12/model".
    const std::string path = "Loot " + std::to_string(level) + "/model";
    for (const Value& e : dump)
        if (e.value("path", "") == path)
            if (auto r = toRect(e)) out.push_back(*r);
    std::sort(out.begin(), out.end(), [](const ScreenRect& a, const ScreenRect& b) { return a.position.x < b.position.x; });
    return out;
}

Value savedRecord(const std::string& dataDir) {
    std::error_code ec;
    // With the error code, a missing User folder gives an empty loop instead of an exception, and
    // so a null record.
    for (const auto& f : std::filesystem::directory_iterator(dataDir + "/User", ec)) {
        Value file = readJsonFile(f.path().string());
        if (!file.is_object() || !file.contains("d") || !file["d"].is_string()) continue;
        try {
            // This parse does throw, so a file whose content does not decode to JSON is skipped
            // and the next one tried. The signature is not checked here.
            return Value::parse(Helpers::Base64Decode(file["d"].get<std::string>()));
        } catch (const std::exception&) {
            continue;
        }
    }
    return Value();
}

std::vector<int> lootOnPlatforms(const Value& record) {
    std::vector<int> levels;
    if (!record.is_object() || !record.contains("loots") || !record.contains("platforms")) return levels;
    for (const auto& [key, loot] : record["loots"].items()) {
        std::string platform = std::to_string(toInt32(loot.value("platform", Value(0))));
        const Value& platforms = record["platforms"];
        if (!platforms.contains(platform)) continue;
        // The link must hold both ways: loot 7 that names platform 3 counts only if platform "3"
        // names loot 7.
        if (toInt32(platforms[platform].value("loot", Value(0))) == toInt32(loot["id"]))
            levels.push_back(toInt32(loot["type"]));
    }
    std::sort(levels.begin(), levels.end());
    return levels;
}

std::vector<int> unlockedLevels(const std::string& dataDir) {
    std::vector<int> levels;
    std::ifstream in(dataDir + "/analytics.jsonl");
    for (std::string line; std::getline(in, line);) {
        // A line that does not parse is passed over. Levels stay in journal order, repeats
        // included.
        Value e = Value::parse(line, nullptr, false);
        if (e.is_object() && e.value("event", "") == "LootUnlocked" && e.contains("fields"))
            levels.push_back(toInt32(e["fields"].value("type", Value(0))));
    }
    return levels;
}

Value clickAt(double at, glm::vec2 p) {
    // The library makes an object of each inner list of key and value pairs, while Value::array
    // keeps the outer list an array.
    return Value::array({{{"at", at}, {"kind", "down"}, {"x", p.x}, {"y", p.y}},
                         {{"at", at + 0.1}, {"kind", "up"}, {"x", p.x}, {"y", p.y}}});
}

Value dragFrom(double at, glm::vec2 from, glm::vec2 to, double seconds) {
    Value events = Value::array();
    events.push_back({{"at", at}, {"kind", "down"}, {"x", from.x}, {"y", from.y}});
    // At least one move, however short the drag. With 0.5 s there are 10 steps: a drag at 4.5
    // moves from 4.55 to 5.0, where it reaches the target, and releases at 5.05.
    const int steps = std::max(1, static_cast<int>(seconds / 0.05));
    for (int i = 1; i <= steps; ++i) {
        glm::vec2 p = from + (to - from) * (static_cast<float>(i) / static_cast<float>(steps));
        events.push_back({{"at", at + 0.05 * i}, {"kind", "move"}, {"x", p.x}, {"y", p.y}});
    }
    events.push_back({{"at", at + 0.05 * steps + 0.05}, {"kind", "up"}, {"x", to.x}, {"y", to.y}});
    return events;
}

}  // namespace vantrel::test
