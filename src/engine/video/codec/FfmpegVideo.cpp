/*
 * Decodes Matroska and WebM video from a caller's memory block into RGBA frames, behind a table of
 * plain C functions. Opening takes two passes: the first reads the packets through to prove the
 * file whole, then the container is opened again so that playback starts at the first packet.
 * Playback feeds packets to the decoder until a frame comes out, then scales it into a buffer the
 * caller supplies, or leaves it unconverted when only decoding was asked for. The input bytes are
 * read in place, so they must stay put until the handle is closed.
 */
#include "engine/video/codec/VideoCodecApi.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avstring.h>
#include <libavutil/imgutils.h>
#include <libswscale/swscale.h>
}

// The FFmpeg half of VideoDecoder, built as its own module so that the game maps libavcodec
// and its companions only when the first video is opened.

namespace vantrel {

namespace {

constexpr int kIoBufferSize = 32 * 1024;
constexpr size_t kScalerSlack = 64;

// The only containers and codecs the game plays. Forcing the container means nothing is
// probed: a body that only another reader of the libraries would take (an image whose header
// claims a giant picture, an archive that inflates) is refused at its first bytes.
constexpr const char* kContainer = "matroska";  // Matroska and WebM
constexpr const char* kContainers = "matroska,webm";
// Compared with the name of the decoder, both inside the libraries and in openVideo().
constexpr const char* kCodecs = "vp8,vp9,av1";
// What the reader may look at before it knows the streams.
constexpr int64_t kProbeBytes = 1 << 20;
// Counted in AV_TIME_BASE units: 5,000,000, which is five seconds.
constexpr int64_t kAnalyzeMicroseconds = 5 * int64_t{AV_TIME_BASE};
// Pixels of one frame, whatever its sides: a decoder keeps several frames of references, so
// this, not the side limit, bounds its memory (about 3 MB a frame at 4:2:0).
constexpr int64_t kMaxPixels = int64_t{2048} * 1152;

// av_strerror writes a generic text even for a code it does not know, so its result needs no
// check.
std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

// The libraries write their own complaints to stderr; the player logs one line of its own.
void quietLibrariesOnce() {
    // kept across resets: the library is initialised once a process
    static std::once_flag once;
    std::call_once(once, [] { av_log_set_level(AV_LOG_QUIET); });
}

// The bytes of the file and the read position of one pass over them.
struct MemoryReader {
    const uint8_t* data = nullptr;
    int64_t size = 0;
    int64_t pos = 0;

    // Gives what is left when less than a full buffer remains: with 100000 bytes and the position
    // at 98304, a request for 32768 returns 1696, and the next one returns AVERROR_EOF.
    static int read(void* opaque, uint8_t* buf, int size) {
        auto* r = static_cast<MemoryReader*>(opaque);
        int64_t left = r->size - r->pos;
        if (left <= 0) return AVERROR_EOF;
        int n = static_cast<int>(std::min<int64_t>(left, size));
        std::memcpy(buf, r->data + r->pos, static_cast<size_t>(n));
        r->pos += n;
        return n;
    }

    // AVSEEK_SIZE only asks for the length and moves nothing. A target equal to the size is
    // allowed and makes the next read report the end; one outside 0..size is refused with the
    // position unchanged.
    static int64_t seek(void* opaque, int64_t offset, int whence) {
        auto* r = static_cast<MemoryReader*>(opaque);
        int64_t size = r->size;
        if (whence & AVSEEK_SIZE) return size;
        int64_t to = 0;
        switch (whence & ~AVSEEK_FORCE) {
            case SEEK_SET: to = offset; break;
            case SEEK_CUR: to = r->pos + offset; break;
            case SEEK_END: to = size + offset; break;
            default: return AVERROR(EINVAL);
        }
        if (to < 0 || to > size) return AVERROR(EINVAL);
        r->pos = to;
        return to;
    }
};

// max_pixels makes the decoder itself refuse larger pictures, also when the size changes in
// mid-stream, after the container's stated size was accepted. The dictionary is allocated here and
// the caller must free it.
void boundDecoder(AVDictionary*& options) {
    av_dict_set_int(&options, "max_pixels", kMaxPixels, 0);
    av_dict_set(&options, "threads", "1", 0);
}

// One opened container over the bytes (a pass from the start).
struct Demuxer {
    // The I/O context keeps a pointer to this member, so an open Demuxer must not be copied or
    // moved.
    MemoryReader reader;
    AVIOContext* io = nullptr;
    AVFormatContext* format = nullptr;

    ~Demuxer() { close(); }

    // The format goes first because it still refers to the I/O context, which custom I/O leaves
    // for us to free. The buffer is taken from the context because the library may have replaced
    // the one it was given. The pointers end up null, so closing twice is harmless.
    void close() {
        if (format) avformat_close_input(&format);
        if (io) {
            av_freep(&io->buffer);
            avio_context_free(&io);
        }
    }

    // Can be called again at any time to start over from the first byte. After a failure whatever
    // was built stays in the fields until close() or the destructor frees it.
    bool open(const uint8_t* data, int64_t size, std::string& error) {
        close();
        reader.data = data;
        reader.size = size;
        reader.pos = 0;
        auto* buffer = static_cast<unsigned char*>(av_malloc(kIoBufferSize));
        if (!buffer) return fail(error, "out of memory");
        io = avio_alloc_context(buffer, kIoBufferSize, 0, &reader, &MemoryReader::read, nullptr, &MemoryReader::seek);
        if (!io) {
            // No context owns the buffer yet, so close() would not find it.
            av_free(buffer);
            return fail(error, "out of memory");
        }
        format = avformat_alloc_context();
        if (!format) return fail(error, "out of memory");
        format->pb = io;
        format->flags |= AVFMT_FLAG_CUSTOM_IO;
        // The format context frees these strings itself, so they must come from FFmpeg's
        // allocator.
        format->format_whitelist = av_strdup(kContainers);
        format->codec_whitelist = av_strdup(kCodecs);
        format->probesize = kProbeBytes;
        format->max_analyze_duration = kAnalyzeMicroseconds;
        const AVInputFormat* container = av_find_input_format(kContainer);
        if (!container) return fail(error, "no Matroska reader in the video libraries");
        int code = avformat_open_input(&format, nullptr, container, nullptr);
        if (code < 0) {
            format = nullptr;  // freed by avformat_open_input
            return fail(error, "not a video file (" + avError(code) + ")");
        }
        // The decoders opened to learn the streams get the same bounds as the player's own.
        std::vector<AVDictionary*> options(format->nb_streams, nullptr);
        for (AVDictionary*& o : options) boundDecoder(o);
        code = avformat_find_stream_info(format, options.empty() ? nullptr : options.data());
        // Entries the decoders did not use remain in the dictionaries; they are freed before the
        // result is looked at, so a failure does not leak them.
        for (AVDictionary*& o : options) av_dict_free(&o);
        if (code < 0) return fail(error, "unreadable streams (" + avError(code) + ")");
        return true;
    }

    static bool fail(std::string& error, const std::string& why) {
        error = why;
        return false;
    }
};

// The values equal those of the C table, so a plain cast to int is enough at the boundary.
enum class Result { Frame = VANTREL_VIDEO_FRAME, End = VANTREL_VIDEO_END, Error = VANTREL_VIDEO_ERROR };

// The object behind the handle. openVideo() fills it, and decode(), convert() and restart() work
// on it afterwards; the packet and the frame are reused from one call to the next.
struct FfmpegVideo {
    const uint8_t* bytes = nullptr;
    int64_t size = 0;
    int maxSide = 4096;
    Demuxer demuxer;
    // Index into the container's streams. It is kept when the same bytes are opened again.
    int stream = -1;
    const AVCodec* codec = nullptr;
    AVCodecContext* decoder = nullptr;
    AVPacket* packet = nullptr;
    AVFrame* frame = nullptr;
    SwsContext* scaler = nullptr;
    AVRational timeBase{1, 1000};
    // Timestamp of the stream's start, subtracted so that playback time begins at 0.
    int64_t startPts = 0;
    long decoded = 0;  // frames since the last rewind
    // Set once the decoder has been sent the end of the stream; only restart() clears it.
    bool draining = false;
    double frameRate = 30;

    // The free functions accept null, so a video whose opening stopped halfway can be destroyed
    // too.
    ~FfmpegVideo() {
        sws_freeContext(scaler);
        av_frame_free(&frame);
        av_packet_free(&packet);
        avcodec_free_context(&decoder);
    }

    // The stream belongs to the open container: the pointer dies when the demuxer is opened again.
    AVStream* videoStream() const { return demuxer.format->streams[stream]; }

    // Reads the whole file once: every packet must read, none may be missing (a stretch of
    // several frame lengths without one is a damaged part the reader skipped), and the video
    // must reach (nearly) the duration the container states.
    bool check(VantrelVideoInfo& info, std::string& error) {
        const double frameLength = 1.0 / frameRate;
        double lastEnd = 0;
        long count = 0;
        for (;;) {
            int code = av_read_frame(demuxer.format, packet);
            if (code == AVERROR_EOF) break;
            if (code < 0) {
                error = "damaged after " + std::to_string(count) + " packets (" + avError(code) + ")";
                return false;
            }
            if (packet->stream_index == stream) {
                ++count;
                // A packet with neither timestamp is counted but takes no part in the gap test.
                int64_t pts = packet->pts != AV_NOPTS_VALUE ? packet->pts : packet->dts;
                if (pts != AV_NOPTS_VALUE) {
                    double at = static_cast<double>(pts - startPts) * av_q2d(timeBase);
                    // At 25 frames a second the limit is 0.16 s: after a packet ending at 1.00 s,
                    // one at 1.12 s passes and one at 1.20 s is reported as damage.
                    if (at - lastEnd > 4 * frameLength + 1e-6) {
                        av_packet_unref(packet);
                        error = "damaged: no frames from " + std::to_string(lastEnd) + " s to " + std::to_string(at) + " s";
                        return false;
                    }
                    double length = packet->duration > 0 ? static_cast<double>(packet->duration) * av_q2d(timeBase)
                                                         : frameLength;
                    // The maximum keeps the end from moving back when packets arrive out of
                    // display order.
                    lastEnd = std::max(lastEnd, at + length);
                }
            }
            av_packet_unref(packet);
        }
        if (count == 0) {
            error = "no video frames";
            return false;
        }
        // Zero stands for no stated duration and skips the test below. With 10 s stated at 25
        // frames a second, an end at 8.95 s is truncated (8.99 < 9) and one at 8.97 s passes.
        double stated = demuxer.format->duration != AV_NOPTS_VALUE && demuxer.format->duration > 0
                            ? static_cast<double>(demuxer.format->duration) / AV_TIME_BASE
                            : 0;
        // A frame's worth of slack and a tenth: containers round their stated duration.
        if (stated > 0 && lastEnd + frameLength < stated * 0.9) {
            error = "truncated: ends at " + std::to_string(lastEnd) + " s of " + std::to_string(stated) + " s";
            return false;
        }
        info.packets = count;
        // The packet count gives a length even without timestamps: 50 packets at 25 a second make
        // 2 s.
        info.duration = std::max(lastEnd, count / frameRate);
        return true;
    }

    // Copies the stream's parameters into a new context before opening it. On failure the context
    // stays in the field for the destructor.
    bool openDecoder(std::string& error) {
        decoder = avcodec_alloc_context3(codec);
        if (!decoder) {
            error = "out of memory";
            return false;
        }
        int code = avcodec_parameters_to_context(decoder, videoStream()->codecpar);
        if (code >= 0) {
            AVDictionary* options = nullptr;
            boundDecoder(options);
            code = avcodec_open2(decoder, codec, &options);
            av_dict_free(&options);
        }
        if (code < 0) {
            error = std::string("cannot decode ") + codec->name + " (" + avError(code) + ")";
            return false;
        }
        return true;
    }

    // Back to the start: a seek, or opening the bytes again when the container cannot seek.
    bool restart(std::string& error) {
        // The range ends at startPts, so the seek may land on or before the first frame but not
        // after it.
        bool seeked = avformat_seek_file(demuxer.format, stream, INT64_MIN, startPts, startPts, AVSEEK_FLAG_BACKWARD) >= 0;
        if (!seeked && !demuxer.open(bytes, size, error)) return false;
        // Drops the reference frames of the old position and ends draining; without it a decoder
        // that had reached the end would go on reporting the end.
        avcodec_flush_buffers(decoder);
        decoded = 0;
        draining = false;
        return true;
    }

    // Asks for a frame first and feeds a packet only when the decoder wants input, since one
    // packet need not yield exactly one frame. The result stays in `frame` for convert().
    Result decode(std::string& error) {
        for (;;) {
            int code = avcodec_receive_frame(decoder, frame);
            if (code == 0) {
                // The decoded size can differ from the one the container stated, so it is tested
                // for each frame.
                if (frame->width <= 0 || frame->height <= 0 || frame->width > maxSide || frame->height > maxSide) {
                    error = "frame of " + std::to_string(frame->width) + " x " + std::to_string(frame->height);
                    return Result::Error;
                }
                ++decoded;
                return Result::Frame;
            }
            if (code == AVERROR_EOF) return Result::End;
            if (code != AVERROR(EAGAIN)) {
                // The count of finished frames is also the zero-based number of the failing one.
                error = "frame " + std::to_string(decoded) + " does not decode (" + avError(code) + ")";
                return Result::Error;
            }
            // After the end was sent there is nothing left to feed, so a request for more input
            // ends the video.
            if (draining) return Result::End;
            if (!feed(error)) return Result::Error;
        }
    }

    // Hands the decoder the next packet of the stream, or the end.
    bool feed(std::string& error) {
        // Packets of other streams, such as sound, are dropped until one of ours turns up.
        for (;;) {
            int code = av_read_frame(demuxer.format, packet);
            // Any read failure counts as the end here; check() has already read these bytes
            // through and reported damage.
            if (code < 0) {
                draining = true;
                // A null packet makes the decoder hand out the frames it still holds. AVERROR_EOF
                // means it was told before, which is no failure.
                code = avcodec_send_packet(decoder, nullptr);
                return code >= 0 || code == AVERROR_EOF || fail(error, code);
            }
            bool ours = packet->stream_index == stream;
            if (ours) code = avcodec_send_packet(decoder, packet);
            // The decoder keeps its own reference to the data, so the packet can be released
            // before the result is tested.
            av_packet_unref(packet);
            if (!ours) continue;
            return code >= 0 || fail(error, code);
        }
    }

    bool fail(std::string& error, int code) {
        error = "frame " + std::to_string(decoded) + " does not decode (" + avError(code) + ")";
        return false;
    }

    // Valid only after decode() gave a frame and before convert() releases it. In a 1/1000 time
    // base, timestamp 1500 with a start of 500 gives 1.0 s; without a timestamp, the 31st frame at
    // 30 a second also gives 1.0 s.
    double frameTime() const {
        int64_t pts = frame->best_effort_timestamp;
        if (pts == AV_NOPTS_VALUE) return static_cast<double>(decoded - 1) / frameRate;
        return std::max(0.0, static_cast<double>(pts - startPts) * av_q2d(timeBase));
    }
};

// Cuts the text to leave room for the terminator: 32 bytes hold 31 characters. An empty text
// clears the buffer, which is how a success leaves no old error behind.
void copyText(const std::string& text, char* out, size_t size) {
    if (!out || size == 0) return;
    size_t n = std::min(text.size(), size - 1);
    std::memcpy(out, text.data(), n);
    out[n] = '\0';
}

// Runs the cheap tests on the header first, then the full read, and opens the decoder only for a
// file that passed both.
bool openVideo(FfmpegVideo& d, VantrelVideoInfo& info, std::string& error) {
    if (!d.demuxer.open(d.bytes, d.size, error)) return false;
    d.stream = av_find_best_stream(d.demuxer.format, AVMEDIA_TYPE_VIDEO, -1, -1, &d.codec, 0);
    if (d.stream < 0 || !d.codec) {
        error = d.stream == AVERROR_DECODER_NOT_FOUND ? "no decoder for its video" : "no video stream";
        return false;
    }
    if (!av_match_list(d.codec->name, kCodecs, ',')) {
        error = std::string("video in ") + d.codec->name + ", not one the game plays";
        return false;
    }
    AVStream* s = d.videoStream();
    int w = s->codecpar->width, h = s->codecpar->height;
    // Both limits count: 2048 x 1152 just fits, while 4096 x 600 has legal sides but too many
    // pixels. The product is widened first because maxSide comes from the caller.
    if (w <= 0 || h <= 0 || w > d.maxSide || h > d.maxSide || int64_t{w} * h > kMaxPixels) {
        error = "frames of " + std::to_string(w) + " x " + std::to_string(h) + " (at most " +
                std::to_string(d.maxSide) + " a side and " + std::to_string(kMaxPixels) + " pixels)";
        return false;
    }
    d.timeBase = s->time_base.num > 0 && s->time_base.den > 0 ? s->time_base : AVRational{1, 1000};
    d.startPts = s->start_time != AV_NOPTS_VALUE ? s->start_time : 0;
    AVRational rate = s->avg_frame_rate.num > 0 && s->avg_frame_rate.den > 0 ? s->avg_frame_rate : s->r_frame_rate;
    double fps = rate.num > 0 && rate.den > 0 ? av_q2d(rate) : 0;
    // A missing or implausible rate becomes 30, so the divisions by frameRate never meet zero.
    d.frameRate = fps >= 1 && fps <= 240 ? fps : 30;
    d.packet = av_packet_alloc();
    d.frame = av_frame_alloc();
    if (!d.packet || !d.frame) {
        error = "out of memory";
        return false;
    }
    if (!d.check(info, error)) return false;
    if (!d.openDecoder(error)) return false;
    // The check left the demuxer at the end of the file; this puts it back at the first packet.
    if (!d.demuxer.open(d.bytes, d.size, error)) return false;
    info.width = w;
    info.height = h;
    info.frameRate = d.frameRate;
    copyText(d.codec->name, info.codec, sizeof info.codec);
    return true;
}

// Needs the frame of a decode() that just succeeded, and releases it on success. A width or height
// of 0 or less keeps the source's; the sides are clamped separately, so the aspect ratio is up to
// the caller.
Result convert(FfmpegVideo& d, int width, int height, VantrelVideoFrame& out, std::string& error) {
    AVFrame* f = d.frame;
    int ow = width > 0 ? std::min(width, d.maxSide) : f->width;
    int oh = height > 0 ? std::min(height, d.maxSide) : f->height;
    // Returns the same scaler while sizes and format stay the same, otherwise frees it and builds
    // another, so the old pointer must be overwritten.
    d.scaler = sws_getCachedContext(d.scaler, f->width, f->height, static_cast<AVPixelFormat>(f->format), ow, oh,
                                    AV_PIX_FMT_RGBA, SWS_BILINEAR, nullptr, nullptr, nullptr);
    if (!d.scaler) {
        error = "frame " + std::to_string(d.decoded - 1) + " cannot be converted";
        return Result::Error;
    }
    // The converter's vector code may store a little past the last pixel.
    const size_t pixels = static_cast<size_t>(ow) * oh * 4;
    // `pixels` counts bytes, four to a pixel: 640 x 360 needs 921600, and 921664 are requested.
    uint8_t* target = out.reserve ? out.reserve(out.context, pixels + kScalerSlack) : nullptr;
    if (!target) {
        error = "out of memory";
        return Result::Error;
    }
    out.width = ow;
    out.height = oh;
    // Must come before the frame is released below, which wipes its timestamp.
    out.time = d.frameTime();
    uint8_t* planes[4] = {target, nullptr, nullptr, nullptr};
    int strides[4] = {ow * 4, 0, 0, 0};
    sws_scale(d.scaler, f->data, f->linesize, 0, f->height, planes, strides);
    av_frame_unref(f);
    return Result::Frame;
}

void* codecOpen(const uint8_t* bytes, size_t size, int maxSide, VantrelVideoInfo* info, char* error,
                size_t errorSize) {
    std::string why;
    if (!bytes || size == 0 || !info) {
        copyText("empty file", error, errorSize);
        return nullptr;
    }
    quietLibrariesOnce();
    *info = {};
    auto d = std::make_unique<FfmpegVideo>();
    d->bytes = bytes;
    d->size = static_cast<int64_t>(size);
    d->maxSide = maxSide > 0 ? maxSide : d->maxSide;
    if (!openVideo(*d, *info, why)) {
        copyText(why, error, errorSize);
        return nullptr;
    }
    // From here the caller owns the object and must give it to codecClose(); on the failures above
    // it is freed on return.
    return d.release();
}

// Moves on by one frame without scaling it; the next decode() replaces the frame.
int codecDecodeOnly(void* handle, char* error, size_t errorSize) {
    std::string why;
    Result r = static_cast<FfmpegVideo*>(handle)->decode(why);
    copyText(why, error, errorSize);
    return static_cast<int>(r);
}

int codecNext(void* handle, int width, int height, VantrelVideoFrame* out, char* error, size_t errorSize) {
    auto& d = *static_cast<FfmpegVideo*>(handle);
    std::string why;
    Result r = d.decode(why);
    if (r == Result::Frame) r = convert(d, width, height, *out, why);
    copyText(why, error, errorSize);
    return static_cast<int>(r);
}

int codecRewind(void* handle, char* error, size_t errorSize) {
    std::string why;
    bool ok = static_cast<FfmpegVideo*>(handle)->restart(why);
    copyText(why, error, errorSize);
    return ok ? 1 : 0;
}

void codecClose(void* handle) { delete static_cast<FfmpegVideo*>(handle); }

// Order follows the struct's fields. codecDecodeOnly and codecRewind have the same signature, so
// the compiler would not notice them swapped.
constexpr VantrelVideoCodecApi kApi = {VANTREL_VIDEO_CODEC_API_VERSION, &codecOpen, &codecNext, &codecDecodeOnly,
                                       &codecRewind, &codecClose};

}  // namespace
}  // namespace vantrel

// The name must stay equal to VANTREL_VIDEO_CODEC_ENTRY, and C linkage keeps it unmangled for
// lookup by name.
extern "C" __attribute__((visibility("default"))) const VantrelVideoCodecApi* vantrel_video_codec_api(void) {
    return &vantrel::kApi;
}
