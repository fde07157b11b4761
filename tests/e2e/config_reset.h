#pragma once
// Every class-wide service back to its start, so one process can boot the game afresh: for
// code that starts engines itself rather than through test::EngineTest (the benchmarks).

#include <memory>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/AnalyticsService.h"
#include "support/RecordingAnalytics.h"

namespace vantrel::test {

inline void resetAllStatics() {
    ResetRegistry::resetAll();
    AnalyticsService::set(std::make_unique<RecordingAnalytics>());
}

}  // namespace vantrel::test
