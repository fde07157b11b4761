#pragma once
// Whether bytes are a whole Ogg file: what a download cut short (or a cache file that kept only
// its first part) is not, although its first pages decode and play.

#include <string>
#include <string_view>

namespace vantrel::OggPages {

// True when `bytes` are Ogg pages from the first byte to the last with nothing between or after
// them, every page's checksum is right, and every logical stream that begins also ends (its last
// page carries the end-of-stream flag). Otherwise false with the reason in `why`.
bool complete(std::string_view bytes, std::string* why = nullptr);

}  // namespace vantrel::OggPages
