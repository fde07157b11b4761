// A game whose HTTP transfer module is missing: every fetch fails with the reason (the callers
// then show their fallbacks) and the reason is logged once.

#include <gtest/gtest.h>

#include <string>

#include "engine/platform/HttpDownload.h"
#include "support/TestSupport.h"

using namespace vantrel;

TEST(HttpDownloadWithoutModule, EveryFetchFailsWithTheReasonLoggedOnce) {
    test::LogCapture log;
    for (int i = 0; i < 3; ++i) {
        DownloadResult got = HttpDownload::fetch("http://127.0.0.1:1/audio/track.ogg");
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.status, 0);
        EXPECT_TRUE(got.bytes.empty());
        EXPECT_NE(got.error.find("no HTTP client"), std::string::npos) << got.error;
        // Both places looked in are named, in order: beside the executable, then the build's folder.
        const std::string file = "/libvantrel_http_transfer_absent.so";
        const std::string beside = "/tests" + file, inBuild = "/absent" + file;
        size_t first = got.error.find(beside);
        ASSERT_NE(first, std::string::npos) << got.error;
        EXPECT_NE(got.error.find(inBuild, first + beside.size()), std::string::npos) << got.error;
    }
    EXPECT_EQ(log.count("Downloads are off: no HTTP transfer module", LogType::Error), 1);
}
