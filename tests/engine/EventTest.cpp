#include <gtest/gtest.h>

#include "engine/base/Event.h"

using namespace vantrel;

TEST(Event, ListenersRunInRegistrationOrderAndRemovalDuringRaiseIsSafe) {
    Event<int> e;
    std::vector<std::string> calls;
    EventHandle second;
    e.add([&](int v) {
        calls.push_back("first" + std::to_string(v));
        e.remove(second);                                      // not yet run: must not run
        e.add([&](int) { calls.push_back("late"); });           // waits for the next raise
    });
    second = e.add([&](int) { calls.push_back("second"); });
    e.add([&](int) { calls.push_back("third"); });
    e.raise(1);
    EXPECT_EQ(calls, (std::vector<std::string>{"first1", "third"}));
    calls.clear();
    e.raise(2);
    // Each raise of the first listener added one more "late" listener.
    EXPECT_EQ(calls, (std::vector<std::string>{"first2", "third", "late"}));
}
