#pragma once
// Writes repeated scene dumps (--dump-every) on a thread of its own. Reading the scene takes
// under a millisecond, but writing and renaming the file now and then waits 10-30 ms on a busy
// disk; on the game's thread that wait was a dropped frame. The newest dump waiting replaces an
// older one not yet written, so a slow disk never queues up stale dumps.
//
//   SceneDumpWriter w;
//   w.post(file, sceneDumpText(scene));   // returns at once
//   if (!w.ok()) ...                      // a write failed (its reason went to stderr)
//   w.finish();                           // writes what waits; the destructor does too

#include <condition_variable>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace vantrel {

class SceneDumpWriter {
public:
    SceneDumpWriter();
    ~SceneDumpWriter();
    SceneDumpWriter(const SceneDumpWriter&) = delete;
    SceneDumpWriter& operator=(const SceneDumpWriter&) = delete;

    void post(std::string file, std::string text);
    // False once any write has failed.
    bool ok() const;
    // Waits until everything posted is written, and ends the thread.
    void finish();

private:
    void run();

    mutable std::mutex _mutex;
    std::condition_variable _wake;
    std::optional<std::pair<std::string, std::string>> _pending;  // file, text
    bool _stop = false;
    bool _failed = false;
    std::thread _thread;
};

}  // namespace vantrel
