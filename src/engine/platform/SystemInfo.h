#pragma once
// Facts about the device: identity, model, memory, battery, network, time zone, language.

#include <optional>
#include <string>

namespace vantrel {

enum class NetworkReachability { NotReachable, ReachableViaCarrierDataNetwork, ReachableViaLocalAreaNetwork };

enum class DeviceType { Unknown, Handheld, Console, Desktop };

// What the platform reports about power: no battery at all (a desktop), running on it, charging,
// or charged and on the mains.
enum class PowerSource { Unknown, NoBattery, OnBattery, Charging, Charged };

class SystemInfo {
public:
    // A stable id for this device and app: a hash of the machine id (never the raw id), or a
    // random id for the life of the process when the machine has none.
    static const std::string& deviceUniqueIdentifier();
    static std::string deviceModel();
    static std::string deviceName();
    static DeviceType deviceType();
    static const char* deviceTypeName(DeviceType t);
    static std::string operatingSystem();
    static int systemMemorySize();  // MiB
    static float batteryLevel();    // 0..1, or -1 when unknown or there is no battery
    // "Unknown" (also without a battery), "Charging", "Discharging" or "Full".
    static const char* batteryStatus();
    // Any non-loopback interface that is up counts as the local network.
    static NetworkReachability internetReachability();
    // Seconds east of UTC of the local time zone's standard (non-summer) time.
    static int timeZoneStandardOffsetSeconds();
    // The local time zone's name ("Europe/Berlin"), or nothing when the platform cannot name
    // it. The desktop reads TZ, else the zone /etc/localtime links to, else /etc/timezone, and
    // takes a name only when the system's zone data has that zone.
    static std::optional<std::string> timeZoneName();
    // The time zone's name, "UTC" when the platform cannot name it.
    static std::string timeZoneId();
    // Runs the process in the zone `name` from now on (TZ), as if the device were set to it.
    static void useTimeZone(const std::string& name);
    // The device language in English ("English", "German", ...), from LANGUAGE/LC_ALL/LC_MESSAGES/LANG.
    static std::string systemLanguage();
    // The two-letter code of systemLanguage ("en", "de", ...), with the region when the system
    // names one ("zh-TW", "pt-BR"): Chinese is written in two scripts told apart by region.
    static std::string systemLanguageCode();

    // Test and tool seams.
    static void overrideReachability(std::optional<NetworkReachability> r);
    static void overrideLanguage(std::optional<std::string> languageCode);
    static void overrideTimeZoneOffset(std::optional<int> seconds);
    // Pretends a zone for timeZoneName() and timeZoneStandardOffsetSeconds(): a name (or none,
    // for a zone the platform cannot name) and its standard offset; nullopt ends the pretence.
    struct TimeZoneOverride {
        std::optional<std::string> name;
        int standardOffsetSeconds = 0;
    };
    static void overrideTimeZone(std::optional<TimeZoneOverride> zone);
    static void overrideMachineIdPath(std::optional<std::string> path);
    // The power state and charge (percent, -1 unknown) the platform would report.
    static void overridePower(std::optional<PowerSource> source, int percent = -1);
};

}  // namespace vantrel
