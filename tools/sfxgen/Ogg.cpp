/*
 * Encodes one or two channels of samples into an Ogg Vorbis file with libvorbis. Samples go in by
 * chunks, come out as blocks, then packets, then pages, and pages are written as they fill. The
 * setup order in writeOgg() matters, since each encoder state builds on the one before, and
 * Encoder undoes it on every way out. Failure is reported as false and can leave a partly written
 * file.
 */
#include "Ogg.h"

#include <cstdio>
#include <cstdlib>
#include <memory>

#include <vorbis/vorbisenc.h>

namespace sfxgen {

namespace {

// The encoder's state, cleared in reverse order of set-up.
struct Encoder {
    vorbis_info info{};
    vorbis_comment comment{};
    vorbis_dsp_state dsp{};
    vorbis_block block{};
    ogg_stream_state stream{};
    // Tells the destructor whether the last three states were set up; an early return leaves them
    // untouched, and then they must not be cleared.
    bool dspReady = false;

    Encoder() {
        vorbis_info_init(&info);
        vorbis_comment_init(&comment);
    }
    ~Encoder() {
        if (dspReady) {
            ogg_stream_clear(&stream);
            vorbis_block_clear(&block);
            vorbis_dsp_clear(&dsp);
        }
        vorbis_comment_clear(&comment);
        vorbis_info_clear(&info);
    }
};

bool writePage(std::FILE* f, const ogg_page& page) {
    return std::fwrite(page.header, 1, static_cast<size_t>(page.header_len), f) == static_cast<size_t>(page.header_len) &&
           std::fwrite(page.body, 1, static_cast<size_t>(page.body_len), f) == static_cast<size_t>(page.body_len);
}

}  // namespace

bool writeOgg(const std::string& path, const std::vector<const Mono*>& channels, float quality, int sampleRate) {
    // The first channel sets the length, so a second one must be at least as long.
    if (channels.empty() || channels.size() > 2) return false;
    size_t frames = channels[0]->size();
    Encoder e;
    if (vorbis_encode_init_vbr(&e.info, static_cast<long>(channels.size()), sampleRate, quality) != 0) return false;
    vorbis_comment_add_tag(&e.comment, "ENCODER", "sfxgen");
    vorbis_analysis_init(&e.dsp, &e.info);
    vorbis_block_init(&e.dsp, &e.block);
    // A fixed serial number keeps the file the same on every run.
    ogg_stream_init(&e.stream, 0x56414e54);
    e.dspReady = true;

    // Opened only after the encoder accepts the settings, so a refused quality or rate doesn't
    // truncate an existing file. Every return closes it.
    std::unique_ptr<std::FILE, int (*)(std::FILE*)> file(std::fopen(path.c_str(), "wb"), &std::fclose);
    if (!file) return false;
    ogg_packet header, commentHeader, codeHeader;
    vorbis_analysis_headerout(&e.dsp, &e.comment, &header, &commentHeader, &codeHeader);
    ogg_stream_packetin(&e.stream, &header);
    ogg_stream_packetin(&e.stream, &commentHeader);
    ogg_stream_packetin(&e.stream, &codeHeader);
    ogg_page page;
    // Flushing forces the headers out even though their pages aren't full, because Vorbis audio
    // has to begin on a new page.
    while (ogg_stream_flush(&e.stream, &page))
        if (!writePage(file.get(), page)) return false;

    constexpr size_t kChunk = 4096;
    bool ended = false;
    for (size_t at = 0; !ended;) {
        size_t n = std::min(kChunk, frames - at);
        if (n == 0) {
            // Writing zero samples marks the end of the stream. For 10000 frames the passes take
            // 4096, 4096, 1808 and then 0; empty input comes here at once.
            vorbis_analysis_wrote(&e.dsp, 0);
        } else {
            float** buffer = vorbis_analysis_buffer(&e.dsp, static_cast<int>(n));
            for (size_t c = 0; c < channels.size(); ++c)
                for (size_t i = 0; i < n; ++i) buffer[c][i] = (*channels[c])[at + i];
            vorbis_analysis_wrote(&e.dsp, static_cast<int>(n));
            at += n;
        }
        while (vorbis_analysis_blockout(&e.dsp, &e.block) == 1) {
            vorbis_analysis(&e.block, nullptr);
            vorbis_bitrate_addblock(&e.block);
            ogg_packet packet;
            while (vorbis_bitrate_flushpacket(&e.dsp, &packet)) {
                ogg_stream_packetin(&e.stream, &packet);
                // Hands out pages only once enough data has gathered, or at the end of the stream.
                while (ogg_stream_pageout(&e.stream, &page)) {
                    if (!writePage(file.get(), page)) return false;
                    if (ogg_page_eos(&page)) ended = true;
                }
            }
        }
        // Ends the loop even if no page carried the end mark, as no further input will come.
        if (n == 0 && !ended) {
            while (ogg_stream_flush(&e.stream, &page))
                if (!writePage(file.get(), page)) return false;
            ended = true;
        }
    }
    // Brings out errors on data still buffered, since the result of the closing fclose is not
    // looked at.
    return std::fflush(file.get()) == 0;
}

}  // namespace sfxgen
