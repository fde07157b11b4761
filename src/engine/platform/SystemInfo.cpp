/*
 * Gathers facts about the device from system files, the environment, SDL and the C library. Values
 * that tests or the command line set sit in file-level optionals, and the matching getters look
 * there before asking the platform. An engine reset clears only the reachability and power
 * overrides; the others last for the process. These optionals have no lock, so set them before
 * other threads ask.
 */
#include "engine/platform/SystemInfo.h"

#include <ifaddrs.h>
#include <net/if.h>
#include <sys/stat.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cstdlib>
#include <ctime>
#include <random>

#include <SDL.h>
#include <openssl/evp.h>

#include "engine/base/ResetRegistry.h"
#include "engine/platform/FileSystem.h"

namespace vantrel {
namespace {

std::optional<NetworkReachability> gReach;
// kept across resets: the language the command line names
std::optional<std::string> gLang;
// kept across resets: the time zone the command line names
std::optional<int> gTzOffset;
// kept across resets: the time zone the command line names
std::optional<SystemInfo::TimeZoneOverride> gTimeZone;
// kept across resets: where the machine's id is read, named at start-up
std::optional<std::string> gMachineIdPath;

// Strips newlines, carriage returns and spaces from the end, but only spaces from the front.
std::string trimmed(std::string s) {
    while (!s.empty() && (s.back() == '\n' || s.back() == ' ' || s.back() == '\r')) s.pop_back();
    size_t b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.substr(b);
}

std::string sha256Hex(const std::string& data) {
    unsigned char md[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    EVP_Digest(data.data(), data.size(), md, &len, EVP_sha256(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned i = 0; i < len; ++i) {
        // High half of the byte first: 0xA7 becomes "a7". The 32 bytes of SHA-256 give 64 digits.
        out += hex[md[i] >> 4];
        out += hex[md[i] & 15];
    }
    return out;
}

std::string randomUuid() {
    std::random_device rd;
    std::uniform_int_distribution<int> d(0, 15);
    const char* hex = "0123456789abcdef";
    // Layout of a version 4 UUID: the 4 and the dashes stay, and each x becomes a random digit.
    // The y carries the variant, so it must be 8, 9, a or b: a draw of 7 gives 8 + (7 & 3) = 11,
    // which is "b".
    std::string s = "xxxxxxxx-xxxx-4xxx-yxxx-xxxxxxxxxxxx";
    for (char& c : s) {
        if (c == 'x') c = hex[d(rd)];
        else if (c == 'y') c = hex[8 + (d(rd) & 3)];
    }
    return s;
}

struct Lang {
    const char* code;
    const char* name;
};
const Lang kLanguages[] = {{"en", "English"},  {"de", "German"},   {"fr", "French"},    {"es", "Spanish"},
                           {"it", "Italian"},  {"pt", "Portuguese"}, {"nl", "Dutch"},   {"ru", "Russian"},
                           {"ja", "Japanese"}, {"ko", "Korean"},   {"zh", "Chinese"},   {"pl", "Polish"},
                           {"tr", "Turkish"},  {"sv", "Swedish"},  {"da", "Danish"},    {"fi", "Finnish"},
                           {"nb", "Norwegian"}, {"no", "Norwegian"}, {"cs", "Czech"},   {"ar", "Arabic"}};

}  // namespace

const std::string& SystemInfo::deviceUniqueIdentifier() {
    // kept across resets: read once from the machine
    static std::string id;
    // kept across resets: read once from the machine
    static std::string forPath;
    std::string path = gMachineIdPath.value_or("/etc/machine-id");
    // The id is cached with the path it came from. Without the cache, a machine without an id
    // would get a new random one on each call. Naming another path computes it again, and
    // references returned earlier then see the new text.
    if (!id.empty() && forPath == path) return id;
    forPath = path;
    auto raw = FileSystem::readFile(path);
    std::string machine = raw ? trimmed(*raw) : std::string();
    if (machine.empty()) {
        id = randomUuid();
    } else {
        // Changing the prefix or the cut to 32 digits would give existing devices a new id.
        id = sha256Hex("vantrel-device-id:" + machine).substr(0, 32);
    }
    return id;
}

std::string SystemInfo::deviceModel() {
    auto vendor = FileSystem::readFile("/sys/devices/virtual/dmi/id/sys_vendor");
    auto product = FileSystem::readFile("/sys/devices/virtual/dmi/id/product_name");
    std::string m = trimmed(vendor.value_or("")) + " " + trimmed(product.value_or(""));
    // The second trim removes the joining space when a part is missing; with both missing the text
    // is empty and "PC" is returned.
    m = trimmed(m);
    return m.empty() ? "PC" : m;
}

std::string SystemInfo::deviceName() {
    // The zeroed buffer and the length of one less keep the name terminated, which gethostname
    // does not promise for a cut-off name.
    char host[256] = {0};
    if (::gethostname(host, sizeof host - 1) != 0 || !host[0]) return "Desktop";
    return host;
}

DeviceType SystemInfo::deviceType() {
#if defined(__ANDROID__) || (defined(__APPLE__) && defined(TARGET_OS_IPHONE))
    return DeviceType::Handheld;
#else
    return DeviceType::Desktop;
#endif
}

const char* SystemInfo::deviceTypeName(DeviceType t) {
    switch (t) {
        case DeviceType::Handheld: return "Handheld";
        case DeviceType::Console: return "Console";
        case DeviceType::Desktop: return "Desktop";
        default: return "Unknown";
    }
}

std::string SystemInfo::operatingSystem() {
    struct utsname u {};
    // When uname fails, the platform name stands alone, without a kernel release.
    if (::uname(&u) != 0) return SDL_GetPlatform();
    return std::string(SDL_GetPlatform()) + " " + u.release;
}

int SystemInfo::systemMemorySize() { return SDL_GetSystemRAM(); }

namespace {
std::optional<std::pair<PowerSource, int>> gPower;

// The percentage may be -1 even with a battery, when SDL cannot tell the charge; batteryLevel
// checks for that separately.
std::pair<PowerSource, int> power() {
    if (gPower) return *gPower;
    int pct = -1;
    switch (SDL_GetPowerInfo(nullptr, &pct)) {
        case SDL_POWERSTATE_NO_BATTERY: return {PowerSource::NoBattery, -1};
        case SDL_POWERSTATE_ON_BATTERY: return {PowerSource::OnBattery, pct};
        case SDL_POWERSTATE_CHARGING: return {PowerSource::Charging, pct};
        case SDL_POWERSTATE_CHARGED: return {PowerSource::Charged, pct};
        default: return {PowerSource::Unknown, -1};
    }
}
}  // namespace

float SystemInfo::batteryLevel() {
    auto [source, pct] = power();
    if (source == PowerSource::Unknown || source == PowerSource::NoBattery || pct < 0) return -1.0f;
    return static_cast<float>(pct) / 100.0f;
}

const char* SystemInfo::batteryStatus() {
    switch (power().first) {
        case PowerSource::OnBattery: return "Discharging";
        case PowerSource::Charging: return "Charging";
        case PowerSource::Charged: return "Full";
        // A machine without a battery has no charge to report either way.
        case PowerSource::NoBattery:
        case PowerSource::Unknown: break;
    }
    return "Unknown";
}

NetworkReachability SystemInfo::internetReachability() {
    if (gReach) return *gReach;
    struct ifaddrs* list = nullptr;
    if (::getifaddrs(&list) != 0) return NetworkReachability::NotReachable;
    NetworkReachability r = NetworkReachability::NotReachable;
    for (auto* a = list; a; a = a->ifa_next) {
        // An interface may have no address at all, so ifa_addr is tested before its family is read
        // below.
        if (!a->ifa_addr || (a->ifa_flags & IFF_LOOPBACK) || !(a->ifa_flags & IFF_UP) || !(a->ifa_flags & IFF_RUNNING))
            continue;
        int fam = a->ifa_addr->sa_family;
        if (fam == AF_INET || fam == AF_INET6) {
            // This shows a running interface with an IP address, not that a server can be reached.
            // The carrier value comes only from an override.
            r = NetworkReachability::ReachableViaLocalAreaNetwork;
            break;
        }
    }
    ::freeifaddrs(list);
    return r;
}

int SystemInfo::timeZoneStandardOffsetSeconds() {
    // A full zone override wins over the plain offset, and both win over the system's zone.
    if (gTimeZone) return gTimeZone->standardOffsetSeconds;
    if (gTzOffset) return *gTzOffset;
    std::time_t now = std::time(nullptr);
    std::tm t {};
    ::localtime_r(&now, &t);
    int year = t.tm_year;
    // The standard offset is the smaller of January's and July's (summer time adds an hour).
    long best = 0;
    // Without this flag the starting 0 would beat each zone east of UTC, since 3600 is not below
    // 0.
    bool have = false;
    // Months count from 0, so these are January and July, which covers both hemispheres. Berlin
    // gives 3600 and 7200, so 3600 is kept; Sydney gives 39600 and 36000, so 36000 is kept.
    for (int mon : {0, 6}) {
        std::tm probe {};
        probe.tm_year = year;
        probe.tm_mon = mon;
        probe.tm_mday = 1;
        probe.tm_hour = 12;
        // -1 lets mktime work out whether summer time applies on that day.
        probe.tm_isdst = -1;
        std::time_t when = std::mktime(&probe);
        std::tm local {};
        ::localtime_r(&when, &local);
        if (!have || local.tm_gmtoff < best) best = local.tm_gmtoff;
        have = true;
    }
    return static_cast<int>(best);
}

namespace {

std::string zoneInfoDir() {
    const char* dir = std::getenv("TZDIR");
    return dir && *dir ? dir : "/usr/share/zoneinfo";
}

// A zone name the system's zone data knows: no way out of the data folder, and a file there.
std::optional<std::string> knownZone(std::string name) {
    name = trimmed(std::move(name));
    // POSIX allows a leading colon in TZ, as in ":Europe/Berlin".
    if (!name.empty() && name.front() == ':') name.erase(0, 1);
    std::string dir = zoneInfoDir();
    // TZ may also hold a path into the zone data.
    if (name.rfind(dir + "/", 0) == 0) name.erase(0, dir.size() + 1);
    // A path inside the zone data has lost its folder by now, so a name still starting with a
    // slash points elsewhere.
    if (name.empty() || name.front() == '/' || name.find("..") != std::string::npos) return std::nullopt;
    for (char c : name)
        if (static_cast<unsigned char>(c) < 0x20) return std::nullopt;
    struct stat st {};
    // A folder such as "Europe" exists but is no zone, so only regular files count. A rule such as
    // "CET-1CEST" normally has no file and gives no name.
    if (::stat((dir + "/" + name).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return std::nullopt;
    return name;
}

// The zone /etc/localtime links to (".../zoneinfo/Europe/Berlin"), if it is a link.
std::optional<std::string> linkedZone() {
    char buf[4096];
    ssize_t n = ::readlink("/etc/localtime", buf, sizeof buf - 1);
    if (n <= 0) return std::nullopt;
    // readlink adds no terminator, so the length it returned sets the end of the text.
    std::string target(buf, static_cast<size_t>(n));
    size_t at = target.find("zoneinfo/");
    if (at == std::string::npos) return std::nullopt;
    // 9 is the length of "zoneinfo/". In "/usr/share/zoneinfo/Europe/Berlin" it is found at 11, so
    // the name starts at 20.
    return knownZone(target.substr(at + 9));
}

}  // namespace

// The first source that applies decides. An override without a name, or a TZ that names no known
// zone, ends the search with nothing instead of moving on to the next source.
std::optional<std::string> SystemInfo::timeZoneName() {
    if (gTimeZone) return gTimeZone->name;
    // A TZ that names no zone leaves the C library on UTC without saying so: not a name.
    if (const char* tz = std::getenv("TZ"); tz && *tz) return knownZone(tz);
    if (auto linked = linkedZone()) return linked;
    if (auto f = FileSystem::readFile("/etc/timezone")) return knownZone(*f);
    return std::nullopt;
}

std::string SystemInfo::timeZoneId() { return timeZoneName().value_or("UTC"); }

// Changes the environment of the whole process, so call it before other threads read the
// environment. An override set by overrideTimeZone still wins over it.
void SystemInfo::useTimeZone(const std::string& name) {
    ::setenv("TZ", name.c_str(), 1);
    ::tzset();
}

std::string SystemInfo::systemLanguageCode() {
    if (gLang) return *gLang;
    for (const char* var : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* v = std::getenv(var);
        if (!v || !*v) continue;
        std::string s(v);
        if (s == "C" || s == "POSIX" || s.rfind("C.", 0) == 0) continue;
        // LANGUAGE may list several ("de_DE:en"); the first is the one in use.
        s = s.substr(0, s.find(':'));
        // For "pt_BR.UTF-8" the cut is at 2, so the code is "pt"; the region runs from 3 to the
        // dot at 5, giving "pt-BR". In "sr@latin" the cut is an @, so no region is added.
        size_t cut = s.find_first_of("_-.@");
        std::string code = s.substr(0, cut);
        for (char& c : code) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
        if (code.size() < 2) continue;
        code = code.substr(0, 2);
        if (cut != std::string::npos && (s[cut] == '_' || s[cut] == '-')) {
            // With no dot or @ after the region the count is huge, and substr stops at the end of
            // the text.
            std::string region = s.substr(cut + 1, s.find_first_of(".@", cut + 1) - cut - 1);
            for (char& c : region) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
            if (!region.empty()) code += "-" + region;
        }
        return code;
    }
    return "en";
}

std::string SystemInfo::systemLanguage() {
    // Drops the region, so "zh-TW" is looked up as "zh" and gives "Chinese". A code not in the
    // table gives "Unknown".
    std::string code = systemLanguageCode().substr(0, 2);
    for (auto& l : kLanguages)
        if (code == l.code) return l.name;
    return "Unknown";
}

void SystemInfo::overrideReachability(std::optional<NetworkReachability> r) { gReach = r; }
void SystemInfo::overrideLanguage(std::optional<std::string> code) { gLang = std::move(code); }
void SystemInfo::overrideTimeZoneOffset(std::optional<int> s) { gTzOffset = s; }
void SystemInfo::overrideTimeZone(std::optional<TimeZoneOverride> zone) { gTimeZone = std::move(zone); }
void SystemInfo::overrideMachineIdPath(std::optional<std::string> p) { gMachineIdPath = std::move(p); }
void SystemInfo::overridePower(std::optional<PowerSource> source, int percent) {
    // Without a source the percentage is ignored and SDL is asked again.
    if (source) gPower = std::make_pair(*source, percent);
    else gPower.reset();
}

// A fresh engine starts with no reachability or power source made up by a test.
[[maybe_unused]] const bool kSystemInfoResets = ResetRegistry::add("SystemInfo", [] {
    gReach.reset();
    gPower.reset();
});

}  // namespace vantrel
