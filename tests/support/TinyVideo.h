#pragma once
// A small real video for tests of what plays it, put where the player looks first, its disk
// cache: the build's 64 x 36 VP8 clip (tools/promoclip), a WebM like every video the game plays.

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/FileSystem.h"
#include "engine/video/VideoPlayer.h"

namespace vantrel::test {

// Empty in a build that renders no clips (no video libraries), where nothing plays anyway.
inline std::string tinyVideo() {
#ifdef VANTREL_TINY_VIDEO
    std::ifstream in(VANTREL_TINY_VIDEO, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
#else
    return "";
#endif
}

// What the player finds in its disk cache for `source`, as if downloaded before.
inline void plantVideo(const std::string& source, const std::string& bytes) {
    std::string file = VideoPlayer::CacheFile(source);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(FileSystem::writeFileAtomic(file, bytes));
}

}  // namespace vantrel::test
