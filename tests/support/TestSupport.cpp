/*
 * Builds the engine each test runs on and the helpers that watch it. SetUp and
 * quitAndRestartEngine both reset the engine, then give it a new HeadlessBackend; the engine owns
 * it, and _backend is a plain pointer refreshed each time.
 */
#include "support/TestSupport.h"

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/platform/Application.h"
#include "engine/platform/Input.h"
#include "engine/platform/PlayerPrefs.h"

namespace vantrel::test {

LogCapture::LogCapture() {
    _handle = Debug::logMessageReceived().add([this](const std::string& m, const std::string& st, LogType t) {
        _entries.push_back({m, st, t});
    });
}
// The handler holds this object's address, so it must be removed before the entries go away.
LogCapture::~LogCapture() { Debug::logMessageReceived().remove(_handle); }

int LogCapture::count(const std::string& text) const {
    int n = 0;
    for (auto& e : _entries) n += e.message.find(text) != std::string::npos ? 1 : 0;
    return n;
}
int LogCapture::count(const std::string& text, LogType type) const {
    int n = 0;
    for (auto& e : _entries) n += (e.type == type && e.message.find(text) != std::string::npos) ? 1 : 0;
    return n;
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "vantrel-test-XXXXXX").string();
    // mkdtemp replaces the X's in place, hence the writable local string.
    char* made = ::mkdtemp(tmpl.data());
    _path = made ? made : tmpl;
}
TempDir::~TempDir() {
    std::error_code ec;
    // With an error code a failed removal doesn't throw out of the destructor.
    std::filesystem::remove_all(_path, ec);
}

void EngineTest::SetUp() {
    Engine::reset();  // also runs every registered reset (engine/base/ResetRegistry.h)
    auto b = std::make_unique<HeadlessBackend>();
    _backend = b.get();
    Engine::instance().setBackend(std::move(b));
    Application::setPersistentDataPath(dataDir.path());
}

void EngineTest::TearDown() { Engine::reset(); }

bool EngineTest::frameUntil(const std::function<bool()>& done, double limitSeconds) {
    auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(limitSeconds);
    // The condition is asked before the clock, so one that already holds steps no frame, and one
    // met by the last frame still counts.
    while (!done()) {
        if (std::chrono::steady_clock::now() > end) return false;
        frames(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void EngineTest::quitAndRestartEngine() {
    backend().quit();
    // One frame runs between the quit and the reset.
    frames(1);
    Engine::reset();
    auto b = std::make_unique<HeadlessBackend>();
    _backend = b.get();
    Engine::instance().setBackend(std::move(b));
}

void EngineTest::frames(int n) {
    for (int i = 0; i < n; ++i) Engine::instance().step();
}

bool mappedInThisProcess(const std::string& library) {
    std::ifstream maps("/proc/self/maps");
    std::stringstream text;
    text << maps.rdbuf();
    // If the maps can't be opened the text stays empty, and a non-empty name gives false.
    return text.str().find(library) != std::string::npos;
}

}  // namespace vantrel::test
