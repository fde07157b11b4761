/*
 * Turns RGBA frames into YUV, encodes them and muxes the packets into a temporary ".part" file,
 * which gets its real name only at the end. The calls must come in order: open() sets up the
 * encoder, the muxer and the file, write() takes one frame at a time, and finish() flushes the
 * encoder and renames the file. Impl owns the FFmpeg objects for all of them, and drain() carries
 * packets from encoder to file for both write() and finish(). A failing step returns false with a
 * message in `error`, and the destructor then removes the partial file.
 */
#include "WebmWriter.h"

#include <cstdio>
#include <filesystem>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

std::string avError(int code) {
    char text[AV_ERROR_MAX_STRING_SIZE] = {0};
    av_strerror(code, text, sizeof text);
    return text;
}

}  // namespace

struct WebmWriter::Impl {
    std::string path, partPath;
    glm::ivec2 size{0};
    AVFormatContext* format = nullptr;
    AVStream* stream = nullptr;
    const AVCodec* codec = nullptr;
    AVCodecContext* encoder = nullptr;
    AVFrame* frame = nullptr;
    AVPacket* packet = nullptr;
    SwsContext* scaler = nullptr;
    int64_t next = 0;

    // Also runs after an open() that stopped halfway, since these free functions accept null
    // pointers. The file handle is closed before the context that holds it is freed. The stream
    // belongs to `format` and goes with it.
    ~Impl() {
        sws_freeContext(scaler);
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&encoder);
        if (format) {
            if (format->pb) avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Returns false so that a caller can report and leave in one statement.
    bool fail(std::string& error, const std::string& what, int code) {
        error = what + " (" + avError(code) + ")";
        return false;
    }

    // Moves every packet the encoder has ready into the file.
    bool drain(std::string& error) {
        for (;;) {
            int code = avcodec_receive_packet(encoder, packet);
            // Both codes are normal ends: EAGAIN means the encoder wants another frame first, EOF
            // that it has been flushed completely.
            if (code == AVERROR(EAGAIN) || code == AVERROR_EOF) return true;
            if (code < 0) return fail(error, "encoding", code);
            // The encoder counts in frames, but writing the header may have changed the stream's
            // time base. With milliseconds there, frame 30 at 30 fps goes from 30 to 1000.
            av_packet_rescale_ts(packet, encoder->time_base, stream->time_base);
            packet->stream_index = stream->index;
            // Takes over the packet's data and leaves the packet blank, so the loop can reuse it
            // without an unref.
            code = av_interleaved_write_frame(format, packet);
            if (code < 0) return fail(error, "writing", code);
        }
    }
};

WebmWriter::WebmWriter() : _impl(std::make_unique<Impl>()) {}
WebmWriter::~WebmWriter() {
    // finish() clears partPath on success, so a path still set here means an unfinished clip. It
    // is copied first because reset() destroys Impl, and reset() comes before the removal so that
    // the file is closed by then.
    bool unfinished = _impl && !_impl->partPath.empty() && _impl->format;
    std::string part = unfinished ? _impl->partPath : "";
    _impl.reset();
    if (!part.empty()) std::remove(part.c_str());
}

std::string WebmWriter::codec() const { return _impl->codec ? _impl->codec->name : ""; }

// Meant for one call per writer, since it assigns the raw pointers without freeing earlier ones.
bool WebmWriter::open(const std::string& path, glm::ivec2 size, int fps, const std::string& codec,
                      std::string& error) {
    Impl& w = *_impl;
    w.path = path;
    w.partPath = path + ".part";
    w.size = size;
    w.codec = avcodec_find_encoder_by_name(codec == "vp9" ? "libvpx-vp9" : "libvpx");
    if (!w.codec) {
        error = "the libraries have no " + codec + " encoder";
        return false;
    }
    // The format is named outright because the ".part" ending would not let the library guess it.
    int code = avformat_alloc_output_context2(&w.format, nullptr, "webm", w.partPath.c_str());
    if (code < 0 || !w.format) return w.fail(error, "no WebM writer", code);
    w.stream = avformat_new_stream(w.format, nullptr);
    w.encoder = avcodec_alloc_context3(w.codec);
    w.frame = av_frame_alloc();
    w.packet = av_packet_alloc();
    if (!w.stream || !w.encoder || !w.frame || !w.packet) {
        error = "out of memory";
        return false;
    }
    AVCodecContext* e = w.encoder;
    e->width = size.x;
    e->height = size.y;
    e->pix_fmt = AV_PIX_FMT_YUV420P;
    // One tick is one frame, so write() can use a plain frame counter as the timestamp. The
    // gop_size below equals fps, which puts key frames at most one second apart.
    e->time_base = AVRational{1, fps};
    e->framerate = AVRational{fps, 1};
    e->gop_size = fps;
    e->bit_rate = 1200 * 1000;
    e->thread_count = 2;
    // Every frame shown, no hidden reference frames: one packet a frame.
    av_opt_set(e->priv_data, "auto-alt-ref", "0", 0);
    av_opt_set(e->priv_data, "deadline", "good", 0);
    av_opt_set(e->priv_data, "cpu-used", "4", 0);
    // Must be set before avcodec_open2, which then puts the codec headers where
    // avcodec_parameters_from_context can copy them for the container.
    if (w.format->oformat->flags & AVFMT_GLOBALHEADER) e->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    code = avcodec_open2(e, w.codec, nullptr);
    if (code < 0) return w.fail(error, std::string("cannot open ") + w.codec->name, code);
    code = avcodec_parameters_from_context(w.stream->codecpar, e);
    if (code < 0) return w.fail(error, "stream parameters", code);
    w.stream->time_base = e->time_base;
    w.frame->format = e->pix_fmt;
    w.frame->width = size.x;
    w.frame->height = size.y;
    code = av_frame_get_buffer(w.frame, 0);
    if (code < 0) return w.fail(error, "frame buffer", code);
    // Source and target have the same size, so this changes only the pixel format.
    w.scaler = sws_getContext(size.x, size.y, AV_PIX_FMT_RGBA, size.x, size.y, AV_PIX_FMT_YUV420P, SWS_BICUBIC,
                              nullptr, nullptr, nullptr);
    if (!w.scaler) {
        error = "no RGBA to YUV conversion";
        return false;
    }
    // The file is created only after the encoder and converter are ready, so an earlier failure
    // creates none.
    code = avio_open(&w.format->pb, w.partPath.c_str(), AVIO_FLAG_WRITE);
    if (code < 0) return w.fail(error, "cannot write " + w.partPath, code);
    code = avformat_write_header(w.format, nullptr);
    if (code < 0) return w.fail(error, "header", code);
    return true;
}

bool WebmWriter::write(const std::vector<uint8_t>& rgba, std::string& error) {
    Impl& w = *_impl;
    // A 540 x 300 frame must hold exactly 648000 bytes. The cast makes the whole product size_t,
    // so it cannot overflow int.
    if (rgba.size() != static_cast<size_t>(w.size.x) * w.size.y * 4) {
        error = "a frame of the wrong size";
        return false;
    }
    // The encoder may still hold a reference to the previous picture; in that case the frame gets
    // a new buffer, so the conversion below cannot overwrite it.
    int code = av_frame_make_writable(w.frame);
    if (code < 0) return w.fail(error, "frame buffer", code);
    const uint8_t* planes[1] = {rgba.data()};
    int strides[1] = {w.size.x * 4};
    sws_scale(w.scaler, planes, strides, 0, w.size.y, w.frame->data, w.frame->linesize);
    w.frame->pts = w.next++;
    // Draining after each frame leaves no packets waiting, so the encoder has room for the next
    // one.
    code = avcodec_send_frame(w.encoder, w.frame);
    if (code < 0) return w.fail(error, "encoding", code);
    return w.drain(error);
}

bool WebmWriter::finish(std::string& error) {
    Impl& w = *_impl;
    // A null frame starts the flush: drain() then collects the delayed packets up to EOF, and the
    // encoder takes no more frames.
    int code = avcodec_send_frame(w.encoder, nullptr);
    if (code < 0) return w.fail(error, "encoding", code);
    if (!w.drain(error)) return false;
    code = av_write_trailer(w.format);
    if (code < 0) return w.fail(error, "trailer", code);
    // Closing writes out buffered data and releases the file before it is renamed.
    avio_closep(&w.format->pb);
    std::error_code ec;
    // Replaces an existing file at `path`. If it fails, partPath stays set and the destructor
    // deletes the temporary file.
    std::filesystem::rename(w.partPath, w.path, ec);
    if (ec) {
        error = "cannot move the clip into place: " + ec.message();
        return false;
    }
    w.partPath.clear();
    return true;
}
