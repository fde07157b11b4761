// The local time zone as the desktop reads it: its name from TZ (only a zone the system's zone
// data has), its standard offset without summer time, and the pretended zone of --time-zone.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "engine/platform/SystemInfo.h"

using namespace vantrel;

namespace {

TEST(TimeZone, TzNamesAZoneOnlyWhenTheZoneDataHasItAndGivesItsStandardOffset) {
    struct Case {
        const char* tz;
        std::optional<std::string> name;
        int offset;  // only checked for named zones
    };
    const Case cases[] = {
        {"Europe/Berlin", "Europe/Berlin", 3600},
        {":America/New_York", "America/New_York", -5 * 3600},
        {"Australia/Sydney", "Australia/Sydney", 10 * 3600},  // summer in January down there
        {"/usr/share/zoneinfo/Asia/Tokyo", "Asia/Tokyo", 9 * 3600},
        {"Asia/Kolkata", "Asia/Kolkata", 5 * 3600 + 1800},
        {"Nowhere/Land", std::nullopt, 0},
        {"../../../etc/passwd", std::nullopt, 0},
        {"Europe", std::nullopt, 0},  // a folder of zones, not a zone
    };
    for (const Case& c : cases) {
        SystemInfo::useTimeZone(c.tz);
        EXPECT_EQ(SystemInfo::timeZoneName(), c.name) << c.tz;
        if (c.name) EXPECT_EQ(SystemInfo::timeZoneStandardOffsetSeconds(), c.offset) << c.tz;
    }
    EXPECT_EQ(SystemInfo::timeZoneId(), "UTC");  // the last one has no name
}

TEST(TimeZone, APretendedZoneWinsUntilItIsDropped) {
    SystemInfo::useTimeZone("Europe/Athens");
    SystemInfo::overrideTimeZone(SystemInfo::TimeZoneOverride{std::nullopt, -3 * 3600});
    EXPECT_EQ(SystemInfo::timeZoneName(), std::nullopt);
    EXPECT_EQ(SystemInfo::timeZoneStandardOffsetSeconds(), -3 * 3600);
    SystemInfo::overrideTimeZone(std::nullopt);
    EXPECT_EQ(SystemInfo::timeZoneName(), "Europe/Athens");
    EXPECT_EQ(SystemInfo::timeZoneStandardOffsetSeconds(), 2 * 3600);
}

}  // namespace
