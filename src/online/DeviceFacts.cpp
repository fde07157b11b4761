#include "online/DeviceFacts.h"

#include <SDL.h>

#include "engine/platform/SystemInfo.h"

namespace vantrel {
namespace {
const char* batteryStatus() {
    switch (SDL_GetPowerInfo(nullptr, nullptr)) {
        case SDL_POWERSTATE_ON_BATTERY: return "Discharging";
        case SDL_POWERSTATE_CHARGING: return "Charging";
        case SDL_POWERSTATE_CHARGED: return "Full";
        case SDL_POWERSTATE_NO_BATTERY: return "NotCharging";
        default: return "Unknown";
    }
}
}  // namespace

float batteryLevel() { return SystemInfo::batteryLevel(); }

void addDeviceFacts(Value& out) {
    out["_battery"] = fromFloat(batteryLevel());
    out["_batteryStatus"] = batteryStatus();
    out["_deviceModel"] = SystemInfo::deviceModel();
    out["_deviceName"] = SystemInfo::deviceName();
    out["_deviceType"] = SystemInfo::deviceTypeName(SystemInfo::deviceType());
    out["_operatingSystem"] = SystemInfo::operatingSystem();
    out["_memory"] = SystemInfo::systemMemorySize();
}

}  // namespace vantrel
