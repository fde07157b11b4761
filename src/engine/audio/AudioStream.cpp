/*
 * Decodes OGG Vorbis from memory in small windows. AudioStreamSource::open() checks a file,
 * decodes its two ends and keeps a copy of the bytes, which cursors then share. Each cursor has
 * its own decoder over those bytes, and at() calls fill() when a frame is in neither the ends nor
 * the window. Without the Vorbis library open() returns null, so no source exists to make a cursor
 * from.
 */
#include "engine/audio/AudioStream.h"

#include <algorithm>
#include <cstring>

#include "engine/audio/AudioDecoder.h"
#include "engine/audio/AudioOggMemory.h"

namespace vantrel {

#ifdef VANTREL_HAVE_VORBISFILE
namespace {

// Reads up to `count` interleaved frames at the file's position; the frames read, or -1 when
// the data is damaged.
int64_t readFrames(OggVorbis_File& file, float* out, int64_t count, int channels) {
    int64_t done = 0;
    int section = 0;
    // One call may return fewer frames than asked for, so it repeats until the count is met or the
    // stream ends.
    while (done < count) {
        float** pcm = nullptr;
        long n = ov_read_float(&file, &pcm, static_cast<int>(std::min<int64_t>(count - done, 4096)), &section);
        if (n == 0) break;
        if (n < 0) return -1;
        // The library hands out one array per channel; the callers' buffers are interleaved.
        for (long i = 0; i < n; ++i)
            for (int c = 0; c < channels; ++c) out[(done + i) * channels + c] = pcm[c][i];
        done += n;
    }
    return done;
}

}  // namespace

// The file's callbacks hold the address of `reader`, so a Decoder must not move. Its bytes belong
// to the cursor's _source, which is declared before _decoder and so destroyed after it.
struct AudioStreamCursor::Decoder {
    ogg::MemoryReader reader;
    OggVorbis_File file{};
    bool opened = false;
    bool failed = false;  // also set when the stream turns out damaged after it opened
    int64_t at = 0;       // the frame the next read returns

    explicit Decoder(const std::string& bytes) : reader{bytes} {
        opened = ogg::open(reader, file);
        failed = !opened;
    }
    ~Decoder() {
        if (opened) ov_clear(&file);
    }
};

std::shared_ptr<const AudioStreamSource> AudioStreamSource::open(std::string_view bytes) {
    std::shared_ptr<AudioStreamSource> s(new AudioStreamSource());
    ogg::MemoryReader reader{bytes};
    OggVorbis_File file;
    if (!ogg::open(reader, file)) return nullptr;
    vorbis_info* info = ov_info(&file, -1);
    // A single logical stream means that channels and rate can not change partway.
    bool ok = info && ov_seekable(&file) && ov_streams(&file) == 1 && info->channels >= 1 && info->channels <= 2 &&
              info->rate >= 1000 && info->rate <= 384000;
    if (ok) {
        s->_channels = info->channels;
        s->_sampleRate = static_cast<int>(info->rate);
        s->_frames = ov_pcm_total(&file, -1);
        // At least 16 frames, so that head and tail do not overlap. A negative total, the
        // library's error result, fails here too.
        ok = s->_frames >= 2 * kEdgeFrames &&
             static_cast<double>(s->_frames) / s->_sampleRate <= AudioDecoder::maximumSeconds;
    }
    if (ok) {
        s->_head.resize(static_cast<size_t>(kEdgeFrames) * s->_channels);
        s->_tail.resize(s->_head.size());
        ok = readFrames(file, s->_head.data(), kEdgeFrames, s->_channels) == kEdgeFrames &&
             ov_pcm_seek(&file, s->_frames - kEdgeFrames) == 0 &&
             readFrames(file, s->_tail.data(), kEdgeFrames, s->_channels) == kEdgeFrames;
    }
    ov_clear(&file);
    if (!ok) return nullptr;
    // The decoder above read the caller's bytes; the cursors need a copy that lives as long as the
    // source.
    s->_bytes = std::string(bytes);
    return s;
}

void AudioStreamCursor::fill(int64_t index) {
    Decoder& d = *_decoder;
    if (d.failed) return;
    // A little behind the missing frame: interpolation reads its neighbours on both sides.
    int64_t from = std::max<int64_t>(0, index - 4);
    // If the window holds 9996 to 14092 (end excluded) and 14092 is missing, `from` is 14088: four
    // frames move to the front and 4092 are decoded after them, with no seek.
    if (from >= _start && from <= _end && d.at == _end) {
        // Moving forward: keep the overlap and decode on from where the last window ended.
        size_t keep = static_cast<size_t>(_end - from) * _channels;
        std::memmove(_window.data(), _window.data() + (from - _start) * _channels, keep * sizeof(float));
    } else {
        if (ov_pcm_seek(&d.file, from) != 0) {
            d.failed = true;
            // An empty window makes at() return silence, and `failed` stops later calls from
            // trying again.
            _start = _end = 0;
            return;
        }
        d.at = _end = from;
    }
    _start = from;
    int64_t room = kWindowFrames - (_end - _start);
    int64_t n = readFrames(d.file, _window.data() + (_end - _start) * _channels, room, _channels);
    if (n < 0) {
        d.failed = true;
        // Overlap that was kept stays readable; only what lies past it turns silent.
        n = 0;
    }
    _end += n;
    d.at = _end;
}
#else
// The destructor of unique_ptr needs a complete type in this build too.
struct AudioStreamCursor::Decoder {};

std::shared_ptr<const AudioStreamSource> AudioStreamSource::open(std::string_view) { return nullptr; }

void AudioStreamCursor::fill(int64_t) {}
#endif

const float* AudioStreamSource::edge(int64_t index) const {
    if (index >= 0 && index < kEdgeFrames) return &_head[static_cast<size_t>(index) * _channels];
    // With 1000 frames the tail holds 992 to 999, so frame 995 is tail frame 3.
    int64_t fromEnd = index - (_frames - kEdgeFrames);
    if (fromEnd >= 0 && fromEnd < kEdgeFrames) return &_tail[static_cast<size_t>(fromEnd) * _channels];
    return nullptr;
}

AudioStreamCursor::AudioStreamCursor(std::shared_ptr<const AudioStreamSource> source)
    : _source(std::move(source)), _channels(_source->channels()) {
    _window.resize(static_cast<size_t>(kWindowFrames) * _channels);
#ifdef VANTREL_HAVE_VORBISFILE
    _decoder = std::make_unique<Decoder>(_source->bytes());
#else
    _decoder = std::make_unique<Decoder>();
#endif
}

// Defined here because Decoder is incomplete in the header.
AudioStreamCursor::~AudioStreamCursor() = default;

}  // namespace vantrel
