#pragma once
// The table of functions the video codec module (vantrel_video_codec, FFmpeg behind it) hands
// to VideoDecoder. The module is loaded on the first open(), so a game that never plays a video
// never maps the FFmpeg libraries. Plain C types only: the table crosses a dlopen boundary.

#include <stddef.h>
#include <stdint.h>

extern "C" {

#define VANTREL_VIDEO_CODEC_API_VERSION 1
#define VANTREL_VIDEO_CODEC_ENTRY "vantrel_video_codec_api"

typedef struct VantrelVideoInfo {
    int width;
    int height;
    double frameRate;
    double duration;
    long packets;
    char codec[32];
} VantrelVideoInfo;

// A converted frame. The codec asks the caller for the pixel buffer through `reserve` (which
// returns at least `bytes` writable bytes) and fills width, height and time.
typedef struct VantrelVideoFrame {
    int width;
    int height;
    double time;
    void* context;
    uint8_t* (*reserve)(void* context, size_t bytes);
} VantrelVideoFrame;

// Results of next() and decodeOnly().
enum { VANTREL_VIDEO_FRAME = 0, VANTREL_VIDEO_END = 1, VANTREL_VIDEO_ERROR = 2 };

typedef struct VantrelVideoCodecApi {
    int version;
    // The bytes stay owned by the caller and must outlive the handle. Null with `error` set
    // when the file cannot be played whole.
    void* (*open)(const uint8_t* bytes, size_t size, int maxSide, VantrelVideoInfo* info, char* error,
                  size_t errorSize);
    int (*next)(void* handle, int width, int height, VantrelVideoFrame* out, char* error, size_t errorSize);
    int (*decodeOnly)(void* handle, char* error, size_t errorSize);
    int (*rewind)(void* handle, char* error, size_t errorSize);
    void (*close)(void* handle);
} VantrelVideoCodecApi;

typedef const VantrelVideoCodecApi* (*VantrelVideoCodecEntry)(void);

// Exported by the module (and by the codec objects when a build links them in directly).
const VantrelVideoCodecApi* vantrel_video_codec_api(void);
}
