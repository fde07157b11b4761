// The FFmpeg libraries are mapped into the game only once a video is opened.

#ifdef VANTREL_VIDEO_DIR

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>

#include "engine/video/VideoDecoder.h"
#include "support/TestSupport.h"

using namespace vantrel;

namespace {

std::string bytesOf(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// Runs in a fresh process (the threadsafe death-test style re-executes this binary), so no
// earlier case has opened a video already.
void mapsTheCodecOnlyOnceAVideoIsOpened() {
    if (!test::mappedInThisProcess("[stack]")) std::exit(10);  // the maps cannot be read at all
    if (test::mappedInThisProcess("libavcodec") || test::mappedInThisProcess("libvantrel_video_codec")) std::exit(11);
    VideoDecoder decoder;
    std::string error;
    if (!decoder.open(std::make_shared<const std::string>(bytesOf(std::string(VANTREL_VIDEO_FIXTURES) +
                                                                  "/small_vp8.webm")),
                      error))
        std::exit(12);
    if (!test::mappedInThisProcess("libavcodec") || !test::mappedInThisProcess("libvantrel_video_codec")) std::exit(13);
    VideoFrame frame;
    std::exit(decoder.next(frame, {0, 0}, error) == VideoDecoder::Result::Frame ? 0 : 14);
}

}  // namespace

TEST(VideoCodecLoading, TheCodecIsMappedOnlyOnceTheFirstVideoIsOpened) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Exit codes: 10 no maps, 11 mapped before any video, 12 the clip did not open, 13 not mapped after.
    EXPECT_EXIT(mapsTheCodecOnlyOnceAVideoIsOpened(), testing::ExitedWithCode(0), "");
}

#endif
