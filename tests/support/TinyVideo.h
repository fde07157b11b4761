#pragma once
// Small real videos for tests of what plays them: YUV4MPEG2 (which the player's decoder opens
// like any other container), put where the player looks first, its disk cache.

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "engine/platform/FileSystem.h"
#include "engine/video/VideoPlayer.h"

namespace vantrel::test {

// 64 x 36 at 30 frames a second, a grey that brightens frame by frame.
inline std::string tinyVideo(int frames = 12) {
    const int w = 64, h = 36;
    std::string out = "YUV4MPEG2 W64 H36 F30:1 Ip A1:1 C420jpeg\n";
    for (int f = 0; f < frames; ++f) {
        out += "FRAME\n";
        out.append(static_cast<size_t>(w * h), static_cast<char>(40 + f * 15));
        out.append(static_cast<size_t>(w * h / 2), static_cast<char>(128));
    }
    return out;
}

// What the player finds in its disk cache for `source`, as if downloaded before.
inline void plantVideo(const std::string& source, const std::string& bytes) {
    std::string file = VideoPlayer::CacheFile(source);
    std::filesystem::create_directories(std::filesystem::path(file).parent_path());
    ASSERT_TRUE(FileSystem::writeFileAtomic(file, bytes));
}

}  // namespace vantrel::test
