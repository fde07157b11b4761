/*
 * Copies battery, model, system and memory facts from SystemInfo into the caller's object,
 * replacing keys of the same name and leaving its other fields alone.
 */
#include "online/DeviceFacts.h"

#include "engine/platform/SystemInfo.h"

namespace vantrel {

float batteryLevel() { return SystemInfo::batteryLevel(); }

void addDeviceFacts(Value& out) {
    out["_battery"] = fromFloat(batteryLevel());
    out["_batteryStatus"] = SystemInfo::batteryStatus();
    out["_deviceModel"] = SystemInfo::deviceModel();
    out["_deviceName"] = SystemInfo::deviceName();
    out["_deviceType"] = SystemInfo::deviceTypeName(SystemInfo::deviceType());
    out["_operatingSystem"] = SystemInfo::operatingSystem();
    out["_memory"] = SystemInfo::systemMemorySize();
}

}  // namespace vantrel
