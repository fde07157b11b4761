/*
 * Walks the bytes page by page, finding each page's length from its own header and segment table
 * and recomputing its checksum over that length. A set of stream serials carries state from page
 * to page: a first-page flag adds a serial, a last-page flag removes it. A problem within a page
 * ends the walk at once, with its byte offset in the reason.
 */
#include "engine/audio/OggPages.h"

#include <array>
#include <cstdint>
#include <set>

namespace vantrel::OggPages {

namespace {

constexpr std::size_t kHeaderSize = 27;
constexpr uint8_t kBeginsStream = 0x02;
constexpr uint8_t kEndsStream = 0x04;

// The page checksum: CRC-32 with polynomial 0x04c11db7, not reflected, starting from 0.
const std::array<uint32_t, 256>& crcTable() {
    static const std::array<uint32_t, 256> table = [] {
        std::array<uint32_t, 256> t{};
        for (uint32_t i = 0; i < 256; ++i) {
            uint32_t r = i << 24;
            for (int b = 0; b < 8; ++b) r = (r & 0x80000000u) ? (r << 1) ^ 0x04c11db7u : r << 1;
            t[i] = r;
        }
        return t;
    }();
    return table;
}

// The cast to uint8_t stops a signed char from spreading its sign bit into the higher bytes. Bytes
// 01 02 00 00 give 513.
uint32_t readLittle32(std::string_view at) {
    uint32_t v = 0;
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<uint8_t>(at[static_cast<std::size_t>(i)]);
    return v;
}

bool fail(std::string* why, std::string text) {
    if (why) *why = std::move(text);
    return false;
}

}  // namespace

bool complete(std::string_view bytes, std::string* why) {
    const auto& table = crcTable();
    std::set<uint32_t> open;
    std::size_t at = 0;
    int pages = 0;
    while (at < bytes.size()) {
        std::string_view rest = bytes.substr(at);
        const std::string where = " at byte " + std::to_string(at);
        // The size test comes first because the fixed header fields, up to byte 26, are read
        // without further checks.
        if (rest.size() < kHeaderSize || rest.substr(0, 4) != "OggS" || rest[4] != 0)
            return fail(why, "no Ogg page" + where);
        const auto flags = static_cast<uint8_t>(rest[5]);
        const uint32_t serial = readLittle32(rest.substr(14));
        const uint32_t stated = readLittle32(rest.substr(22));
        const std::size_t segments = static_cast<uint8_t>(rest[26]);
        if (rest.size() < kHeaderSize + segments) return fail(why, "page cut short" + where);
        // Segment sizes 255, 255 and 10 make a body of 520 bytes and a page of 27 + 3 + 520 = 550.
        std::size_t body = 0;
        for (std::size_t i = 0; i < segments; ++i) body += static_cast<uint8_t>(rest[kHeaderSize + i]);
        const std::size_t length = kHeaderSize + segments + body;
        if (rest.size() < length) return fail(why, "page cut short" + where);
        uint32_t crc = 0;
        for (std::size_t i = 0; i < length; ++i) {
            // The checksum field counts as zeros.
            const uint8_t byte = i >= 22 && i < 26 ? 0 : static_cast<uint8_t>(rest[i]);
            crc = (crc << 8) ^ table[((crc >> 24) ^ byte) & 0xff];
        }
        if (crc != stated) return fail(why, "damaged page" + where);
        // Insert before erase, so that a stream whose single page carries both flags ends up
        // closed.
        if (flags & kBeginsStream) open.insert(serial);
        if (flags & kEndsStream) open.erase(serial);
        at += length;
        ++pages;
    }
    // Empty input never enters the loop and is refused here.
    if (pages == 0) return fail(why, "no Ogg page");
    if (!open.empty()) return fail(why, "cut short: a stream has no last page");
    return true;
}

}  // namespace vantrel::OggPages
