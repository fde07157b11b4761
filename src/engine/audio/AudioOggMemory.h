#pragma once
// Reading an OGG Vorbis file that sits in memory (the decoder's and the streams' callbacks).
// Only for sources built with VANTREL_HAVE_VORBISFILE.

#ifdef VANTREL_HAVE_VORBISFILE
#include <algorithm>
#include <cstring>
#include <string_view>

#define OV_EXCLUDE_STATIC_CALLBACKS
#include <vorbis/vorbisfile.h>

namespace vantrel::ogg {

struct MemoryReader {
    std::string_view bytes;
    size_t pos = 0;
};

inline size_t readMemory(void* ptr, size_t size, size_t count, void* source) {
    auto& r = *static_cast<MemoryReader*>(source);
    if (size == 0) return 0;
    size_t n = std::min(count, (r.bytes.size() - r.pos) / size);
    std::memcpy(ptr, r.bytes.data() + r.pos, n * size);
    r.pos += n * size;
    return n;
}

inline int seekMemory(void* source, ogg_int64_t offset, int whence) {
    auto& r = *static_cast<MemoryReader*>(source);
    ogg_int64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? static_cast<ogg_int64_t>(r.pos)
                                                                    : static_cast<ogg_int64_t>(r.bytes.size());
    ogg_int64_t target = base + offset;
    if (target < 0 || target > static_cast<ogg_int64_t>(r.bytes.size())) return -1;
    r.pos = static_cast<size_t>(target);
    return 0;
}

inline long tellMemory(void* source) { return static_cast<long>(static_cast<MemoryReader*>(source)->pos); }

// Opens `file` over `reader` (which must outlive it); false when the bytes are no OGG Vorbis.
inline bool open(MemoryReader& reader, OggVorbis_File& file) {
    ov_callbacks callbacks{readMemory, seekMemory, nullptr, tellMemory};
    return ov_open_callbacks(&reader, &file, nullptr, 0, callbacks) == 0;
}

}  // namespace vantrel::ogg
#endif
