#pragma once
// Analytics: every event gets a fixed envelope (who, when, which session, sequence number,
// which game), goes to the server on the gateway route "event" and to the engine's analytics
// service. Fire and forget: nothing is stored on the device and no answer is awaited.

#include <string>

#include "engine/base/Value.h"

namespace vantrel {

class BigData {
public:
    static void Initialize();
    // `e` becomes the event (null or not an object: an empty one).
    static void LogEvent(const std::string& eventName, Value e = Value());
    static void LogSessionBegin();
    static void LogSessionEnd();

    static int32_t Seq() { return sSeq; }
    static void ResetStatics() { sSeq = 0; }

private:
    static inline int32_t sSeq = 0;
};

}  // namespace vantrel
