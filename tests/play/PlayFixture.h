#pragma once
// What an end-to-end play reads back: scene dumps (where things are on the screen), the
// player's save (what the board holds) and the analytics journal (what was reported).

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/base/Value.h"

namespace vantrel::test {

// A closed port, so that boot gives up on the server at once and plays offline.
inline const char* kNoServer = "ws://127.0.0.1:9/prod/";
// A zone whose players accept the terms without the privacy prompt (the test machine's UTC
// asks for it), so a fresh data folder starts straight into play.
inline const char* kNoPromptZone = "America/New_York";

// How a start goes straight into play: offline, in a zone without the privacy prompt, and
// without the first start's tutorial unless it is wanted; headless unless in a window.
struct FreshStart {
    bool tutorial = false;
    bool window = false;
};
// The game's arguments for such a start on `dataDir`, then `more`.
std::vector<std::string> freshStartArgs(const std::string& dataDir, FreshStart how = {},
                                        const std::vector<std::string>& more = {});

// One run of the game process.
struct PlayRun {
    int code = -1;    // its exit code (as GameProcess::wait gives it)
    std::string log;  // what it wrote
    Value dump;       // the scene it dumped, when asked for one (null otherwise)
};
// Runs the game with `args`, its output in `logFile`, for at most `limitSeconds` of real time.
PlayRun play(const std::vector<std::string>& args, const std::string& logFile, double limitSeconds);
// Runs the game with `args` and dumps its scene at game time `at`, playing `input` (written to
// <workDir>/input.json) unless it is null; the dump goes to <workDir>/scene.json, the output to
// <workDir>/game.log.
PlayRun playAndDump(std::vector<std::string> args, const std::string& workDir, const Value& input, double at,
                    double limitSeconds);
// The timed events of `parts`, one list after the other.
Value concat(std::initializer_list<Value> parts);

struct ScreenRect {
    glm::vec2 position{0.0f};  // window pixels, top left
    glm::vec2 size{0.0f};
    glm::vec2 centre() const { return position + size * 0.5f; }
};

Value readJsonFile(const std::string& path);
// The first dumped object named `name`.
std::optional<ScreenRect> rectNamed(const Value& dump, const std::string& name);
// The loot models of `level` on the screen, left to right.
std::vector<ScreenRect> lootOfLevel(const Value& dump, int level);

// The player's record in `dataDir` (the one save under User/), decoded; null when none.
Value savedRecord(const std::string& dataDir);
// Levels of the loot that sit on a platform which points back at them.
std::vector<int> lootOnPlatforms(const Value& record);
// The "type" of every "LootUnlocked" event in <dataDir>/analytics.jsonl.
std::vector<int> unlockedLevels(const std::string& dataDir);

// Timed pointer events as the --input hook reads them: a press and a release 0.1 s later.
Value clickAt(double at, glm::vec2 point);
// A press at `from`, moves every 0.05 s over `seconds`, a release at `to`.
Value dragFrom(double at, glm::vec2 from, glm::vec2 to, double seconds = 0.5);
void writeJsonFile(const std::string& path, const Value& v);

}  // namespace vantrel::test
