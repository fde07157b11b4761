#include "engine/render/RenderPng.h"

#include <algorithm>

#ifdef VANTREL_HAVE_ZLIB
#include <zlib.h>
#endif

#include "engine/platform/WorkerPool.h"

namespace vantrel {

#ifdef VANTREL_HAVE_ZLIB
namespace {

constexpr int kRowsPerStrip = 96;  // below this a strip is not worth a thread
constexpr int kMaxStrips = 8;

void putBE32(std::string& out, uint32_t v) {
    for (int s = 24; s >= 0; s -= 8) out += static_cast<char>((v >> s) & 0xFF);
}

void chunk(std::string& out, const char type[4], const std::string& data) {
    putBE32(out, static_cast<uint32_t>(data.size()));
    size_t at = out.size();
    out.append(type, 4).append(data);
    putBE32(out, static_cast<uint32_t>(crc32(0L, reinterpret_cast<const Bytef*>(out.data() + at), static_cast<uInt>(data.size() + 4))));
}

// Rows [first, last) filtered and deflated as raw deflate blocks: the last strip ends the
// stream, the others end on a byte boundary (a sync flush) so that the strips join.
struct Strip {
    int first = 0, last = 0;
    bool final = false;
    std::string packed;
    uLong adler = 1;
    uLong rawLength = 0;
    bool ok = false;
};

// Every row filtered with "Sub" (each byte less the same channel of the pixel to its left) and
// deflated with run-length matches only: after the filter a flat or smoothly shaded area is
// runs of zeros and small steps, and this is several times faster than the fastest full search.
void compress(const std::vector<uint8_t>& rgba, size_t stride, Strip& s) {
    std::vector<uint8_t> raw((stride + 1) * static_cast<size_t>(s.last - s.first));
    for (int y = s.first; y < s.last; ++y) {
        uint8_t* d = &raw[static_cast<size_t>(y - s.first) * (stride + 1)];
        const uint8_t* p = &rgba[static_cast<size_t>(y) * stride];
        d[0] = 1;  // Sub
        for (size_t i = 0; i < 4 && i < stride; ++i) d[1 + i] = p[i];
        for (size_t i = 4; i < stride; ++i) d[1 + i] = static_cast<uint8_t>(p[i] - p[i - 4]);
    }
    s.rawLength = static_cast<uLong>(raw.size());
    s.adler = adler32(1L, raw.data(), static_cast<uInt>(raw.size()));
    z_stream z{};
    if (deflateInit2(&z, Z_BEST_SPEED, Z_DEFLATED, -15, 8, Z_RLE) != Z_OK) return;
    s.packed.resize(deflateBound(&z, s.rawLength) + 16);
    z.next_in = raw.data();
    z.avail_in = static_cast<uInt>(raw.size());
    z.next_out = reinterpret_cast<Bytef*>(s.packed.data());
    z.avail_out = static_cast<uInt>(s.packed.size());
    int rc = deflate(&z, s.final ? Z_FINISH : Z_SYNC_FLUSH);
    s.ok = s.final ? rc == Z_STREAM_END : rc == Z_OK && z.avail_in == 0;
    s.packed.resize(z.total_out);
    deflateEnd(&z);
}

}  // namespace

bool encodePNG(const std::vector<uint8_t>& rgba, glm::ivec2 size, std::string& out) {
    const size_t stride = static_cast<size_t>(size.x) * 4;
    int count = std::clamp(std::min(WorkerPool::threads(), size.y / kRowsPerStrip), 1, kMaxStrips);
    std::vector<Strip> strips(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) {
        strips[i].first = size.y * i / count;
        strips[i].last = size.y * (i + 1) / count;
        strips[i].final = i == count - 1;
    }
    WorkerPool::parallelFor(count, [&](int i) { compress(rgba, stride, strips[i]); });

    std::string stream("\x78\x01", 2);  // zlib header: deflate, 32 KiB window, fastest
    uLong adler = 1;
    for (const Strip& s : strips) {
        if (!s.ok) return false;
        stream += s.packed;
        adler = adler32_combine(adler, s.adler, static_cast<z_off_t>(s.rawLength));
    }
    putBE32(stream, static_cast<uint32_t>(adler));
    out = "\x89PNG\r\n\x1a\n";
    std::string header;
    putBE32(header, static_cast<uint32_t>(size.x));
    putBE32(header, static_cast<uint32_t>(size.y));
    header += std::string("\x08\x06\x00\x00\x00", 5);  // 8 bits, RGBA, deflate, adaptive filters, no interlace
    chunk(out, "IHDR", header);
    chunk(out, "IDAT", stream);
    chunk(out, "IEND", "");
    return true;
}
#else
bool encodePNG(const std::vector<uint8_t>&, glm::ivec2, std::string&) { return false; }
#endif

}  // namespace vantrel
