#pragma once
// The game process: command line, data folder, backend, the main scene with the hub on its
// root, the service wiring of boot, and the frame loop.

#include <optional>
#include <string>

#include <glm/glm.hpp>

namespace vantrel {

struct AppOptions {
    bool headless = false;
    std::optional<double> seconds;  // run this much game time, then quit like a closing app
    std::string dataDir;            // empty: the platform's per-user folder
    glm::ivec2 size{540, 960};
    bool gallery = false;
    std::string screenshot;  // write a PNG of the frame at `screenshotAt`
    double screenshotAt = 0.0;  // also the time of the scene dump
    std::string dumpScene;      // write the scene's objects as JSON at `screenshotAt`
    double dumpEvery = 0.0;     // > 0: rewrite that dump every so many seconds after `screenshotAt`
    std::string input;          // a JSON file of timed pointer events
    std::string ads = "house";  // the ad service: "house" or "none"
    std::string frameStats;     // write the window's frame statistics here at exit
    std::string recordDraws;    // write the window's last frame's draws here at exit
    std::string endpoint;  // gateway URL override
    std::string caFile;    // an extra certificate authority for a development server
    bool skipTutorial = false;  // a first start marks the tutorial as seen without playing it
    std::string timeZone;  // run as if the device were set to this zone ("Europe/Berlin")
    std::string language;  // run as if the device were set to this language ("de", "zh-TW")
};

// Parses the command line. Returns an exit code when the process should stop at once (help,
// bad arguments), else nothing.
std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& out);

// Wires every subsystem that exists into its boot step.
void wireBootServices(const AppOptions& options);

// Builds the main scene: the hub object "Game" at the root, and whatever the presentation adds.
void buildMainScene(const AppOptions& options);

// Runs the game until it quits; the process exit code.
int runApp(const AppOptions& options);

}  // namespace vantrel
