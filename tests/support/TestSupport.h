#pragma once
// Fixtures shared by the test suites: a fresh headless engine per test, a temporary data
// folder, and a capture of the log stream.

#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/Engine.h"
#include "engine/platform/Log.h"
#include "engine/render/HeadlessBackend.h"

namespace vantrel::test {

struct LogEntry {
    std::string message;
    std::string stackTrace;
    LogType type;
};

// Records every log entry raised on the main thread while it lives.
class LogCapture {
public:
    LogCapture();
    ~LogCapture();
    const std::vector<LogEntry>& entries() const { return _entries; }
    // Entries whose message contains `text` (of the given kind, when given).
    int count(const std::string& text) const;
    int count(const std::string& text, LogType type) const;
    bool contains(const std::string& text) const { return count(text) > 0; }
    void clear() { _entries.clear(); }

private:
    std::vector<LogEntry> _entries;
    EventHandle _handle;
};

// A temporary folder removed at the end of the test.
class TempDir {
public:
    TempDir();
    ~TempDir();
    const std::string& path() const { return _path; }

private:
    std::string _path;
};

// A fresh engine with a headless backend and a temporary data folder.
class EngineTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    HeadlessBackend& backend() { return *_backend; }
    Scene& scene() { return Engine::instance().scene(); }
    void frames(int n);
    void seconds(double s) { Engine::instance().runFor(s); }
    // Steps frames, letting a millisecond of real time pass after each so that socket threads
    // and child processes can work, until `done` holds; false after `limitSeconds` of real time.
    bool frameUntil(const std::function<bool()>& done, double limitSeconds = 10.0);
    // Quits as a closing app does (its records written), then puts a fresh engine, backend and
    // input in place on the same data folder, the player prefs to be read again.
    void quitAndRestartEngine();

    TempDir dataDir;
    HeadlessBackend* _backend = nullptr;
};

// Whether a file whose path contains `library` is mapped into this process (/proc/self/maps).
bool mappedInThisProcess(const std::string& library);

}  // namespace vantrel::test
