/*
 * Hands dump texts to one worker thread through a single slot, guarded together with the flags by
 * one mutex: post() fills the slot and run() empties it.
 */
#include "app/SceneDumpWriter.h"

#include <iostream>
#include <utility>

#include "app/SceneDump.h"

namespace vantrel {

// The thread is the last member declared, so the mutex, slot and flags exist before run() touches
// them.
SceneDumpWriter::SceneDumpWriter() : _thread([this] { run(); }) {}

SceneDumpWriter::~SceneDumpWriter() { finish(); }

void SceneDumpWriter::post(std::string file, std::string text) {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _pending.emplace(std::move(file), std::move(text));
    }
    _wake.notify_one();
}

bool SceneDumpWriter::ok() const {
    std::lock_guard<std::mutex> lock(_mutex);
    return !_failed;
}

void SceneDumpWriter::finish() {
    {
        std::lock_guard<std::mutex> lock(_mutex);
        _stop = true;
    }
    _wake.notify_one();
    // The destructor may come after an explicit finish(); the thread is then already joined and
    // this is skipped.
    if (_thread.joinable()) _thread.join();
}

void SceneDumpWriter::run() {
    std::unique_lock<std::mutex> lock(_mutex);
    for (;;) {
        _wake.wait(lock, [this] { return _pending || _stop; });
        if (!_pending) return;  // stopped with nothing left to write
        auto [file, text] = std::move(*_pending);
        _pending.reset();
        // The write runs without the lock, so post() does not wait on the disk and can refill the
        // slot meanwhile.
        lock.unlock();
        std::string error;
        bool written = writeSceneDumpText(text, file, &error);
        if (!written) std::cerr << "vantrel: could not write the scene dump: " << error << "\n";
        lock.lock();
        if (!written) _failed = true;
    }
}

}  // namespace vantrel
