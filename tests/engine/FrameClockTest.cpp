// The real-time clock of a run whose backend measures its frames, as a window does: each
// frameTime() answers the real time since the previous answer.

#include <chrono>

#include "engine/base/Time.h"
#include "support/TestSupport.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {
class MeasuringBackend : public HeadlessBackend {
public:
    double now = 0;           // the fake wall clock, seconds
    double step = 1.0 / 60.0;  // how far it moves while a frame's input is polled
    void pollInput(InputState& input, std::vector<AppSignal>& signals) override {
        HeadlessBackend::pollInput(input, signals);
        now += step;
    }
    double frameTime() override {
        double dt = now - _last;
        _last = now;
        return dt;
    }

private:
    double _last = 0;
};
}  // namespace

TEST(FrameClockTest, RealTimeFollowsAMeasuringBackendIncludingStalls) {
    Engine::reset();
    auto owned = std::make_unique<MeasuringBackend>();
    MeasuringBackend& backend = *owned;
    Engine::instance().setBackend(std::move(owned));
    for (int i = 0; i < 300; ++i) Engine::instance().step();
    EXPECT_NEAR(Time::realtimeSinceStartup(), 5.0, 1e-6) << "five seconds of 60 fps frames";
    EXPECT_NEAR(Time::time(), 5.0, 1e-6);

    // A 4-second stall (a dragged window, a debugger): all of it is real time, only a clamped
    // share of it is game time.
    backend.step = 4.0;
    Engine::instance().step();
    EXPECT_NEAR(Time::realtimeSinceStartup(), 9.0, 1e-6);
    EXPECT_NEAR(Time::time(), 5.0 + Time::maximumDeltaTime, 1e-6);
    Engine::reset();
}

// While a hold lives (work on a worker that the game waits for), headless frames keep to the
// real clock; game time stays exact, and without a hold frames run free again.
TEST(FrameClockTest, AHeadlessRunKeepsToTheRealClockWhileAHoldLives) {
    Engine::reset();
    Engine::instance().setBackend(std::make_unique<HeadlessBackend>());
    auto start = std::chrono::steady_clock::now();
    {
        HeadlessBackend::RealTimeHold hold;
        for (int i = 0; i < 12; ++i) Engine::instance().step();
    }
    double held = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_GE(held, 11.0 / 60.0) << "twelve frames of 1/60 s took " << held << " s";
    EXPECT_NEAR(Time::time(), 12.0 / 60.0, 1e-6);

    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 600; ++i) Engine::instance().step();
    double free = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    EXPECT_LT(free, 5.0) << "ten seconds of frames without a hold";
    EXPECT_NEAR(Time::time(), 612.0 / 60.0, 1e-6);
    Engine::reset();
}
