/*
 * Recognises a sound by its first four bytes and decodes it to float samples for the mixer. WAV
 * bytes go through SDL's loader and OGG bytes through vorbisfile where that is built in; both then
 * pass through convert(), which settles rate, channel count and sample format. Each step reports
 * failure by returning false with a reason in `error`, and decode() empties the output whenever
 * that happens.
 */
#include "engine/audio/AudioDecoder.h"

#include <SDL.h>

#include <climits>
#include <cstdint>
#include <cstring>

#include "engine/audio/AudioEngine.h"

#include "engine/audio/AudioOggMemory.h"

namespace vantrel {
namespace {

bool startsWith(std::string_view bytes, std::string_view magic) {
    return bytes.size() >= magic.size() && std::memcmp(bytes.data(), magic.data(), magic.size()) == 0;
}

bool tooLong(double frames, int sampleRate) { return frames / sampleRate > AudioDecoder::maximumSeconds; }

// Converts `length` bytes of `format` audio to float samples at the mixer's rate. SDL_AudioCVT
// converts the whole buffer at once; an SDL_AudioStream would hold back the resampler's last
// frames.
bool convert(const void* data, size_t length, SDL_AudioFormat format, int channels, int rate, DecodedAudio& out,
             std::string& error) {
    // These ranges also keep the arithmetic below sound: `rate` is a divisor, and the channel
    // count is cast to Uint8.
    if (channels < 1 || channels > 8 || rate < 1000 || rate > 384000) {
        error = "unsupported layout (" + std::to_string(channels) + " channels at " + std::to_string(rate) + " Hz)";
        return false;
    }
    int outChannels = channels == 1 ? 1 : 2;
    size_t inFrameBytes = SDL_AUDIO_BITSIZE(format) / 8 * channels;
    // Cuts off an incomplete last frame. 16-bit stereo has 4 bytes a frame, so 1003 bytes become
    // 1000.
    length -= length % inFrameBytes;
    // An empty data chunk comes back from SDL as no buffer at all: nothing to convert or copy.
    if (length == 0 || data == nullptr) {
        error = "no audio data";
        return false;
    }
    // The length is judged by the frames that will come out, before anything is allocated. The
    // byte limit keeps `length` within the int that cvt.len takes.
    double outFrames = static_cast<double>(length / inFrameBytes) * AudioEngine::sampleRate / rate;
    if (tooLong(outFrames, AudioEngine::sampleRate) || length > INT_MAX / 16) {
        error = "longer than the accepted maximum";
        return false;
    }
    out.channels = outChannels;
    out.sampleRate = AudioEngine::sampleRate;
    SDL_AudioCVT cvt;
    if (SDL_BuildAudioCVT(&cvt, format, static_cast<Uint8>(channels), rate, AUDIO_F32SYS,
                          static_cast<Uint8>(outChannels), AudioEngine::sampleRate) < 0) {
        error = std::string("no conversion: ") + SDL_GetError();
        return false;
    }
    cvt.len = static_cast<int>(length);
    // SDL converts in place, so the buffer must hold the largest intermediate size, which is the
    // input length times len_mult, and not just the input.
    std::vector<Uint8> buffer(length * static_cast<size_t>(cvt.len_mult));
    std::memcpy(buffer.data(), data, length);
    cvt.buf = buffer.data();
    if (cvt.needed && SDL_ConvertAudio(&cvt) != 0) {
        error = std::string("conversion failed: ") + SDL_GetError();
        return false;
    }
    // len_cvt is the converted size only after SDL_ConvertAudio has run; when no conversion is
    // needed the input bytes are already the result.
    size_t bytes = cvt.needed ? static_cast<size_t>(cvt.len_cvt) : length;
    // Rounds down to whole frames: 4100 bytes are 1025 floats, which in stereo leaves 1024.
    out.samples.resize(bytes / sizeof(float) / outChannels * outChannels);
    // Less than one frame converted leaves no samples, and no buffer to copy into.
    if (!out.samples.empty()) std::memcpy(out.samples.data(), buffer.data(), out.samples.size() * sizeof(float));
    return true;
}

uint32_t readLE32(const char* p) {
    auto b = reinterpret_cast<const unsigned char*>(p);
    // The top byte is widened to unsigned first, because shifting a value of 128 or more left by
    // 24 would not fit in an int.
    return b[0] | (b[1] << 8) | (b[2] << 16) | (static_cast<uint32_t>(b[3]) << 24);
}

// SDL allocates what a chunk's header claims before reading it, so a damaged size asks for up
// to 4 GiB: every chunk has to fit in the file first.
bool chunksFit(std::string_view bytes) {
    size_t at = 12;  // after "RIFF", its size and "WAVE"
    while (at + 8 <= bytes.size()) {
        uint32_t length = readLE32(bytes.data() + at + 4);
        // The loop condition guarantees at + 8 <= size, so this subtraction cannot wrap below
        // zero.
        if (length > bytes.size() - at - 8) return false;
        // Chunks are padded to an even length: one of 5 bytes moves `at` on by 8 + 5 + 1 = 14.
        // Fewer than 8 bytes left over hold no chunk header and end the walk without an error.
        at += 8 + static_cast<size_t>(length) + (length & 1);
    }
    return true;
}

bool decodeWav(std::string_view bytes, DecodedAudio& out, std::string& error) {
    // SDL_RWFromConstMem takes its size as an int.
    if (bytes.size() > INT_MAX) {
        error = "file too large";
        return false;
    }
    if (!chunksFit(bytes)) {
        error = "a chunk runs past the end of the file";
        return false;
    }
    SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* buffer = nullptr;
    Uint32 length = 0;
    // The argument 1 has SDL close `rw` whether or not loading succeeds, so neither path closes it
    // here.
    if (!SDL_LoadWAV_RW(rw, 1, &spec, &buffer, &length)) {
        error = SDL_GetError();
        return false;
    }
    bool ok = convert(buffer, length, spec.format, spec.channels, spec.freq, out, error);
    // The buffer belongs to SDL and can go now, as convert() has copied what it needs into `out`.
    SDL_FreeWAV(buffer);
    return ok;
}

#ifdef VANTREL_HAVE_VORBISFILE
bool decodeOgg(std::string_view bytes, DecodedAudio& out, std::string& error) {
    ogg::MemoryReader reader{bytes};
    OggVorbis_File file;
    if (!ogg::open(reader, file)) {
        error = "not an OGG Vorbis stream";
        return false;
    }
    vorbis_info* info = ov_info(&file, -1);
    int channels = info ? info->channels : 0;
    int rate = info ? static_cast<int>(info->rate) : 0;
    std::vector<float> samples;
    bool ok = channels > 0 && rate > 0;
    if (!ok) error = "no stream information";
    int section = 0;
    // From here on failures clear `ok` and leave the loop rather than return, so that ov_clear
    // below runs on each of them.
    while (ok) {
        float** pcm = nullptr;
        // Returns the number of frames read, at most 4096, with 0 at the end of the stream and a
        // negative value for an error. `pcm` holds one array per channel, which the loop below
        // interleaves.
        long frames = ov_read_float(&file, &pcm, 4096, &section);
        if (frames == 0) break;
        if (frames < 0) {
            ok = false;
            error = "damaged audio data";
            break;
        }
        vorbis_info* now = ov_info(&file, section);
        // An OGG file may chain several streams with different layouts. The samples collected so
        // far share one layout, so a change cannot simply be appended.
        if (!now || now->channels != channels || now->rate != rate) {
            ok = false;
            error = "the stream changes its format";
            break;
        }
        for (long i = 0; i < frames; ++i)
            for (int c = 0; c < channels; ++c) samples.push_back(pcm[c][i]);
        // Checked after each block, so a very long stream is given up at most one block past the
        // limit instead of being decoded to its end.
        if (tooLong(static_cast<double>(samples.size()) / channels, rate)) {
            ok = false;
            error = "longer than the accepted maximum";
        }
    }
    ov_clear(&file);
    if (ok && samples.empty()) {
        ok = false;
        error = "no audio data";
    }
    // convert() is skipped after a failure, which keeps the reason already stored in `error`.
    return ok && convert(samples.data(), samples.size() * sizeof(float), AUDIO_F32SYS, channels, rate, out, error);
}
#endif

}  // namespace

bool AudioDecoder::canDecodeOgg() {
#ifdef VANTREL_HAVE_VORBISFILE
    return true;
#else
    return false;
#endif
}

bool AudioDecoder::decode(std::string_view bytes, DecodedAudio& out, std::string& error) {
    out = {};
    bool ok = false;
    if (startsWith(bytes, "RIFF") || startsWith(bytes, "RIFX")) {
        ok = decodeWav(bytes, out, error);
    } else if (startsWith(bytes, "OggS")) {
#ifdef VANTREL_HAVE_VORBISFILE
        ok = decodeOgg(bytes, out, error);
#else
        error = "this build has no OGG Vorbis decoder";
#endif
    } else {
        error = "neither a WAV nor an OGG file";
    }
    if (ok && out.samples.empty()) {
        ok = false;
        error = "no audio data";
    }
    // convert() sets channels and sampleRate before its last steps that can fail, so a failed
    // decode may have filled part of `out`.
    if (!ok) out = {};
    return ok;
}

}  // namespace vantrel
