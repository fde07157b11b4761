// The same play as a player has it: the game in a real window on a private Xvfb display, the
// mouse moved by xdotool to where --dump-scene says things are, and the window closed the way
// its close button closes it.

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <sstream>
#include <thread>

#include "GameProcess.h"
#include "PlayFixture.h"
#include "support/TestSupport.h"
#include "support/XServer.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

std::string at(glm::vec2 p) {
    std::ostringstream s;
    s << std::lround(p.x) << " " << std::lround(p.y);
    return s.str();
}

// One windowed session: the game opens, writes its scene dump at game time 3 s, and is played
// by `play` (given the dump and the window), then closed by its window's close button.
class WindowSession {
public:
    WindowSession(XvfbDisplay& x, const TempDir& data, const std::string& tag) : _x(x) {
        _dump = data.path() + "/" + tag + "-scene.json";
        _game = std::make_unique<GameProcess>(
            freshStartArgs(data.path(), {.tutorial = true, .window = true}, {"--dump-scene", _dump, "--at", "3"}),
            data.path() + "/" + tag + ".log", std::map<std::string, std::string>{
                {"DISPLAY", x.name()},
                // Under the address sanitizer a windowed game reports small allocations that the
                // window's system libraries (D-Bus, the GL driver SDL unloads at quit) never free;
                // the game's own leaks are checked by the headless runs.
                {"ASAN_OPTIONS", "detect_leaks=0"}});
    }
    // The dump, once it is there (null after 20 s without it).
    Value dump() {
        auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!std::filesystem::exists(_dump) && _game->running() && std::chrono::steady_clock::now() < deadline)
            pause(0.05);
        pause(0.1);  // written atomically, but let the game go on to its next frames
        return readJsonFile(_dump);
    }
    std::optional<unsigned long> window() { return _x.windowOf(_game->pid(), 5); }
    // Closes the window and waits for the game to quit; its exit code.
    int close(unsigned long window) {
        _x.closeWindow(window);
        return _game->wait(15);
    }
    std::string log() const { return _game->log(); }

private:
    XvfbDisplay& _x;
    std::string _dump;
    std::unique_ptr<GameProcess> _game;
};

}  // namespace

TEST(WindowPlay, TwoBoughtLootDraggedTogetherInARealWindowMakeALevelTwo) {
    if (!XvfbDisplay::available()) GTEST_SKIP() << "Xvfb is not installed (vantrel.sh installs it): no window test";
    XvfbDisplay x;
    TempDir data;

    {  // First visit: buy two loot with the buy button, then close the window.
        WindowSession game(x, data, "buy");
        auto buy = rectNamed(game.dump(), "coinContainer");
        ASSERT_TRUE(buy) << game.log();
        auto window = game.window();
        ASSERT_TRUE(window) << "the game's window never appeared";
        std::string w = std::to_string(*window);
        for (int i = 0; i < 2; ++i) {
            ASSERT_TRUE(x.xdotool("mousemove --window " + w + " " + at(buy->centre()) + " click 1"));
            pause(0.4);
        }
        EXPECT_EQ(game.close(*window), 0) << game.log();
    }
    ASSERT_EQ(lootOnPlatforms(savedRecord(data.path())), (std::vector<int>{1, 1})) << "closing kept both purchases";

    {  // Second visit: drag one loot onto the other, then close the window.
        WindowSession game(x, data, "merge");
        std::vector<ScreenRect> loot = lootOfLevel(game.dump(), 1);
        ASSERT_EQ(loot.size(), 2u) << game.log();
        auto window = game.window();
        ASSERT_TRUE(window);
        std::string w = std::to_string(*window);
        glm::vec2 from = loot[0].centre(), to = loot[1].centre();
        // Slow enough that even a busy machine's frames see the press, the drag and the drop apart.
        ASSERT_TRUE(x.xdotool("mousemove --window " + w + " " + at(from) + " mousedown 1"));
        pause(0.2);
        for (int i = 1; i <= 10; ++i) {
            x.xdotool("mousemove --window " + w + " " + at(from + (to - from) * (i / 10.0f)));
            pause(0.05);
        }
        pause(0.2);
        ASSERT_TRUE(x.xdotool("mouseup 1"));
        pause(1.0);  // the merge takes 0.45 s
        EXPECT_EQ(game.close(*window), 0) << game.log();
    }
    EXPECT_EQ(lootOnPlatforms(savedRecord(data.path())), std::vector<int>{2});
    std::vector<int> unlocked = unlockedLevels(data.path());
    EXPECT_NE(std::find(unlocked.begin(), unlocked.end(), 2), unlocked.end()) << "no LootUnlocked for level 2";
}
