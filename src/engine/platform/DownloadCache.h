#pragma once
// The disk cache of downloaded files (remote audio, videos): one file per source in a folder,
// named by the MD5 of the source (32 lower-case hexadecimal characters, no extension), holding
// the bytes exactly as downloaded. A file's age is its last-write time, so writing it again
// renews it.

#include <string>

namespace vantrel {

namespace DownloadCache {

// 32 lower-case hexadecimal characters.
std::string md5Hex(const std::string& text);
// `folder` + MD5 of `key`; `folder` ends with a slash.
std::string fileFor(const std::string& folder, const std::string& key);
// Whole seconds since the file was last written, or -1 when it does not exist or cannot be read.
long long ageSeconds(const std::string& file);
// The file exists and is at most `ttlSeconds` old.
bool isFresh(const std::string& file, double ttlSeconds);

}  // namespace DownloadCache

}  // namespace vantrel
