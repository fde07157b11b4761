#pragma once
// The rules that tie rows together: loot levels and their references, the platform kinds and
// background the game always asks for, ad placements, bucket tests with their buckets and
// masks, settings, translations and the promotions' weights. Tables the document lacks are skipped here (their absence
// is reported by the document check).

#include "engine/base/Value.h"
#include "gamedata/DataCheckReport.h"

namespace vantrel::datacheck {

void checkLoots(const Value& data, Report& report);
void checkPlatformsAndBackgrounds(const Value& data, Report& report);
void checkAdPlacements(const Value& data, Report& report);
void checkLocalizations(const Value& data, Report& report);
void checkBucketTests(const Value& data, Report& report);
void checkCrossPromos(const Value& data, Report& report);

inline void checkReferences(const Value& data, Report& report) {
    checkLoots(data, report);
    checkPlatformsAndBackgrounds(data, report);
    checkAdPlacements(data, report);
    checkLocalizations(data, report);
    checkBucketTests(data, report);
    checkCrossPromos(data, report);
}

}  // namespace vantrel::datacheck
