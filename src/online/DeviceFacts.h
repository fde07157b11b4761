#pragma once
// The device facts that analytics sessions and error reports carry.

#include "engine/base/Value.h"

namespace vantrel {

// Adds "_battery", "_batteryStatus", "_deviceModel", "_deviceName", "_deviceType",
// "_operatingSystem" and "_memory" to `out`.
void addDeviceFacts(Value& out);
float batteryLevel();

}  // namespace vantrel
