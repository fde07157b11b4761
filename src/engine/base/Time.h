#pragma once
// The frame clock. Game time advances once per frame by the backend's frame time; the
// headless backend makes it a fixed number so tests can run minutes of play in milliseconds.

#include <cstdint>

namespace vantrel {

class Time {
public:
    static double time() { return _time; }
    static float deltaTime() { return static_cast<float>(_deltaTime); }
    static double deltaTimeExact() { return _deltaTime; }
    static double realtimeSinceStartup() { return _realtime; }
    static int64_t frameCount() { return _frameCount; }
    // How fast game time runs against the frame clock: 0 stops it (a phone app under a
    // full-screen ad), 1 is normal. The unscaled clock keeps running for what must go on
    // meanwhile: the ad's own countdown, interface fades, test scripts.
    static double timeScale() { return _timeScale; }
    static void setTimeScale(double scale) { _timeScale = scale < 0 ? 0 : scale; }
    static double unscaledTime() { return _unscaledTime; }
    static float unscaledDeltaTime() { return static_cast<float>(_unscaledDeltaTime); }
    static constexpr double fixedDeltaTime = 0.02;
    // A long stall (a debugger, a slow frame) counts as at most this much game time.
    static constexpr double maximumDeltaTime = 1.0 / 3.0;

    // Seconds since 1970-01-01 UTC. Real in a window; in the headless backend it starts at the
    // real time of launch and then follows simulated real time.
    static double unixTime();

private:
    friend class Engine;
    static void reset();

    // kept across resets: each engine sets the clock afresh as it starts (Time::reset)
    static inline double _time = 0;
    static inline double _deltaTime = 0;
    static inline double _realtime = 0;
    static inline int64_t _frameCount = 0;
    static inline double _timeScale = 1;
    static inline double _unscaledTime = 0;
    static inline double _unscaledDeltaTime = 0;
    static inline double _unixAtStart = 0;
    static inline bool _simulatedWallClock = false;
};

}  // namespace vantrel
