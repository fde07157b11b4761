#pragma once
// The worker side of a video player: one thread that gets the file's bytes (a local file, the
// disk cache, or a download), opens it with VideoDecoder and keeps up to `depth` converted
// frames ready. The main thread polls it; nothing is handed over any other way.
//
// Frames carry a stream time that keeps counting across loops (the second pass of a 2-second
// clip starts at 2), so the player paces one clock against it.

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include <glm/glm.hpp>

#include "engine/video/VideoDecoder.h"

namespace vantrel {

struct VideoSource {
    std::string file;         // a local file, or
    std::string url;          // an http(s) URL to download
    std::string cacheFile;    // where the download is kept ("" for none)
    double cacheTTL = 0;      // seconds a kept download is used
    std::size_t maxBytes = 0;
};

class VideoStream {
public:
    struct Frame {
        VideoFrame picture;
        double streamTime = 0;  // seconds, counting on across loops
        int loop = 0;           // the pass it belongs to, from 0
    };
    enum class Status { Loading, Ready, Failed };

    VideoStream(VideoSource source, glm::ivec2 outputSize, bool loop, int depth);
    // Stops the worker (a download under way ends early) and waits for it.
    ~VideoStream();
    VideoStream(const VideoStream&) = delete;
    VideoStream& operator=(const VideoStream&) = delete;

    Status status() const;
    std::string error() const;
    // Valid once the status is Ready.
    VideoInfo info() const;
    // Where the bytes came from: "file", "cache" or "download" (for the log).
    std::string origin() const;

    // The stream time of the next frame, if one is ready.
    std::optional<double> nextTime() const;
    // Takes the next frame; false when none is ready.
    bool pop(Frame& out);
    // Every frame has been handed out and no more will come (the end of a video that does not loop).
    bool finished() const;

    void setOutputSize(glm::ivec2 size);
    void setLooping(bool loop);

    // Asks the worker to stop soon (the destructor then waits less).
    void cancel();

    // Blocks until a frame is ready, the stream has finished or failed, or `maxSeconds` of real
    // time passed; true when a frame is ready. For tools and tests that step the clock by hand.
    bool waitForFrame(double maxSeconds);

private:
    void run();
    bool load(std::string& error);
    bool openFrom(std::shared_ptr<const std::string> bytes, std::string& error);
    void decodeLoop();
    void setFailed(const std::string& why);
    bool waitForRoom();

    VideoSource _source;
    const int _depth;
    VideoDecoder _decoder;

    mutable std::mutex _mutex;
    std::condition_variable _changed;
    std::deque<Frame> _frames;
    Status _status = Status::Loading;
    std::string _error;
    std::string _origin;
    VideoInfo _info;
    bool _ended = false;
    glm::ivec2 _outputSize;
    bool _loop;
    std::atomic<bool> _cancel{false};
    std::thread _thread;
};

}  // namespace vantrel
