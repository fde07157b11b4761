// The game in a real window under a private Xvfb display: closing the window (the window
// manager's delete request) quits as the app quits: records written, "SessionEnd" logged,
// exit code 0. Skipped where Xvfb is not installed.

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "support/TestSupport.h"
#ifdef VANTREL_HAVE_X11
#include "support/XServer.h"
#endif

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

std::string readAll(const fs::path& p) {
    std::ifstream f(p);
    std::stringstream ss;
    ss << f.rdbuf();
    return ss.str();
}

pid_t spawn(const std::vector<std::string>& argv, const std::string& display, const std::string& log) {
    pid_t pid = fork();
    if (pid == 0) {
        setenv("DISPLAY", display.c_str(), 1);
        // Under the address sanitizer a windowed game reports small allocations that the window's
        // system libraries (D-Bus, the GL driver SDL unloads at quit) never free.
        setenv("ASAN_OPTIONS", "detect_leaks=0", 1);
        if (FILE* f = std::fopen(log.c_str(), "w")) {
            dup2(fileno(f), 1);
            dup2(fileno(f), 2);
        }
        std::vector<char*> args;
        for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    return pid;
}

// Waits up to `limit` for the child; its exit code, or -1 while it still runs.
int waitExit(pid_t pid, std::chrono::milliseconds limit) {
    auto end = std::chrono::steady_clock::now() + limit;
    while (std::chrono::steady_clock::now() < end) {
        int status = 0;
        if (waitpid(pid, &status, WNOHANG) == pid) return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
        std::this_thread::sleep_for(20ms);
    }
    return -1;
}

}  // namespace

TEST(WindowCloseTest, ClosingTheWindowQuitsAsTheAppQuits) {
#ifndef VANTREL_HAVE_X11
    GTEST_SKIP() << "built without X11";
#else
    if (!vantrel::test::XvfbDisplay::available()) GTEST_SKIP() << "Xvfb is not installed";
    vantrel::test::TempDir dir;
    vantrel::test::XvfbDisplay x;

    fs::path data = fs::path(dir.path()) / "data";
    // A zone without the privacy prompt, so boot finishes without a tap.
    pid_t game = spawn({VANTREL_EXE, "--data-dir", data.string(), "--size", "270x480", "--time-zone", "America/New_York"},
                       x.name(), dir.path() + "/game.log");
    struct Kill {
        pid_t pid;
        bool done = false;
        ~Kill() {
            if (!done) {
                kill(pid, SIGKILL);
                waitpid(pid, nullptr, 0);
            }
        }
    } killGame{game};
    // The window, then the end of boot: analytics has logged the session and boot says so (at
    // most 30 s each: a loaded machine boots slowly, and closing before boot would test
    // something else).
    std::optional<unsigned long> w = x.windowOf(game, 30);
    ASSERT_TRUE(w) << "no window of the game; log:\n" << readAll(dir.path() + "/game.log");
    for (int i = 0; i < 1500; ++i) {
        if (readAll(data / "analytics.jsonl").find("\"Session\"") != std::string::npos &&
            readAll(dir.path() + "/game.log").find("Bootstrap Complete") != std::string::npos)
            break;
        std::this_thread::sleep_for(20ms);
    }
    x.closeWindow(*w);
    int code = waitExit(game, 15s);
    killGame.done = code >= 0;
    ASSERT_EQ(code, 0) << readAll(dir.path() + "/game.log");
    std::string analytics = readAll(data / "analytics.jsonl");
    EXPECT_NE(analytics.find("\"SessionEnd\""), std::string::npos) << analytics;
    bool records = fs::exists(data / "User") && !fs::is_empty(data / "User");
    EXPECT_TRUE(records) << "the player's record was not written";
#endif
}
