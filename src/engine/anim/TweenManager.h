#pragma once
// Runs every playing tween once a frame, at the engine's tween step, on game time.
//
// The engine owns the manager: each engine makes its own at start and ticks it at its tween
// step, so an engine reset drops every tween of the old one with the old manager.

#include <cstdint>
#include <memory>
#include <random>
#include <vector>

#include "engine/anim/Tween.h"

namespace vantrel {

class TweenManager {
public:
    static TweenManager& instance();

    // Makes a tween of type T, starts it playing and returns it.
    template <class T, class... Args>
    static std::shared_ptr<T> make(Args&&... args) {
        auto t = std::make_shared<T>(std::forward<Args>(args)...);
        instance().add(t);
        return t;
    }

    // Advances every tween to the current game time (the engine's tween step calls it).
    void tick();

    // Kills the playing tweens (not steps of sequences) bound to `target`; returns how many.
    int kill(const SceneThing* target, bool complete = false);
    void killAll(bool complete = false);
    bool isTweening(const SceneThing* target) const;
    // Tweens that are playing or waiting, sequence steps not counted.
    int activeCount() const;

    // Randomness of shakes; seed it for repeatable runs.
    std::mt19937& random() { return _random; }
    void seed(uint32_t s) { _random.seed(s); }

private:
    friend class Engine;
    TweenManager() = default;
    void add(TweenPtr t);

    std::vector<TweenPtr> _tweens;
    std::mt19937 _random{0x5eed};
    // kept across resets: the running engine's, set as it starts and cleared as it goes
    static inline TweenManager* sCurrent = nullptr;
};

}  // namespace vantrel
