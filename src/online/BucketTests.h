#pragma once
// A/B tests. Once per start, at the end of boot, the player leaves a test that has ended,
// joins one open test when in none, and reports the join to the server until it confirms.
// The joined bucket's id sits in the player's default row ("bucket"), where the game-data
// loader reads it to apply that bucket's overrides right after this step.

#include "engine/base/Value.h"
#include "gamedata/TypeRow.h"

namespace vantrel {

class BucketTests {
public:
    static void Initialize();

    // The bucket_tests row of the joined test, or null.
    static TypeRowPtr CurrentBucketTest();
    static bool CurrentBucketTestEnded();

    // Whether "1.0.7"-style text parses as three whole numbers no higher than the app version;
    // nothing when it does not parse.
    static std::optional<bool> VersionAllows(const std::string& joinMinVersion);

    static void ExitFromBucketTest();
    static void JoinAvailableBucketTest();
    static void JoinBucketTest(const TypeRow& bucketTest);
    static void ReportJoin();
    static void JoinCallback(const Value& obj);

private:
    static bool mayJoin(const TypeRow& test);
    static void pay(const TypeRow& bucket, const char* column);
};

}  // namespace vantrel
