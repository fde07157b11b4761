/*
 * Names cache files by the MD5 of their source and judges freshness from the file's last-write
 * time alone, so no index is kept.
 */
#include "engine/platform/DownloadCache.h"

#include <chrono>
#include <filesystem>

#include <openssl/evp.h>

namespace vantrel::DownloadCache {

std::string md5Hex(const std::string& text) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(text.data(), text.size(), digest, &length, EVP_md5(), nullptr);
    static const char* hex = "0123456789abcdef";
    std::string out;
    for (unsigned int i = 0; i < length; ++i) {
        // High half first: byte 0xAF gives "af".
        out += hex[digest[i] >> 4];
        out += hex[digest[i] & 15];
    }
    return out;
}

std::string fileFor(const std::string& folder, const std::string& key) { return folder + md5Hex(key); }

long long ageSeconds(const std::string& file) {
    std::error_code ec;
    auto written = std::filesystem::last_write_time(file, ec);
    if (ec) return -1;
    auto age = std::filesystem::file_time_type::clock::now() - written;
    return std::chrono::duration_cast<std::chrono::seconds>(age).count();
}

bool isFresh(const std::string& file, double ttlSeconds) {
    long long age = ageSeconds(file);
    // A missing file's -1 fails the first test. Ages are cut to whole seconds, so 60.9 s still
    // passes a limit of 60.
    return age >= 0 && static_cast<double>(age) <= ttlSeconds;
}

}  // namespace vantrel::DownloadCache
