/*
 * Runs the worker thread from start to end: load() gets and opens the bytes, then decodeLoop()
 * fills a bounded queue that the main thread empties with pop(). _mutex guards the queue, the
 * status and texts, and the settings passed in; _decoder needs no lock because only the worker
 * uses it. _changed serves both directions: a push, an end or a failure wakes waitForFrame(),
 * while a pop or cancel() wakes waitForRoom(). The status turns Ready with the first pushed frame,
 * after the info has been filled in.
 */
#include "engine/video/VideoStream.h"

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/platform/DownloadCache.h"
#include "engine/platform/FileSystem.h"
#include "engine/platform/HttpDownload.h"

namespace vantrel {

namespace {

// Rounds down to whole MiB: 64 << 20 gives "64 MiB".
std::string megabytes(std::size_t bytes) { return std::to_string(bytes >> 20) + " MiB"; }

}  // namespace

// The depth is at least 1, since with 0 waitForRoom() would find no room until cancelled. The
// thread starts in the body, when the members run() reads have been built.
VideoStream::VideoStream(VideoSource source, glm::ivec2 outputSize, bool loop, int depth)
    : _source(std::move(source)), _depth(std::max(1, depth)), _outputSize(outputSize), _loop(loop) {
    _thread = std::thread([this] { run(); });
}

VideoStream::~VideoStream() {
    cancel();
    if (_thread.joinable()) _thread.join();
}

void VideoStream::cancel() {
    {
        std::lock_guard lock(_mutex);
        // Set under the lock although it is atomic: otherwise it could change between
        // waitForRoom()'s test and its sleep, and the wake-up would be lost.
        _cancel = true;
    }
    _changed.notify_all();
}

VideoStream::Status VideoStream::status() const {
    std::lock_guard lock(_mutex);
    return _status;
}

std::string VideoStream::error() const {
    std::lock_guard lock(_mutex);
    return _error;
}

VideoInfo VideoStream::info() const {
    std::lock_guard lock(_mutex);
    return _info;
}

std::string VideoStream::origin() const {
    std::lock_guard lock(_mutex);
    return _origin;
}

std::optional<double> VideoStream::nextTime() const {
    std::lock_guard lock(_mutex);
    if (_frames.empty()) return std::nullopt;
    return _frames.front().streamTime;
}

bool VideoStream::pop(Frame& out) {
    {
        std::lock_guard lock(_mutex);
        if (_frames.empty()) return false;
        out = std::move(_frames.front());
        _frames.pop_front();
    }
    // Room has opened in the queue, which the worker may be waiting for. Notifying after the lock
    // is released lets it go on without blocking on the mutex.
    _changed.notify_all();
    return true;
}

bool VideoStream::finished() const {
    std::lock_guard lock(_mutex);
    // _ended alone is not enough: the worker sets it while its last frames may still be queued.
    return _ended && _frames.empty();
}

void VideoStream::setOutputSize(glm::ivec2 size) {
    std::lock_guard lock(_mutex);
    _outputSize = size;
}

void VideoStream::setLooping(bool loop) {
    std::lock_guard lock(_mutex);
    _loop = loop;
}

bool VideoStream::waitForFrame(double maxSeconds) {
    std::unique_lock lock(_mutex);
    _changed.wait_for(lock, std::chrono::duration<double>(maxSeconds),
                      [this] { return !_frames.empty() || _ended || _status == Status::Failed; });
    return !_frames.empty();
}

void VideoStream::setFailed(const std::string& why) {
    {
        std::lock_guard lock(_mutex);
        _status = Status::Failed;
        _error = why;
        // Frames decoded before the error are dropped, so pop() gives nothing once the status is
        // Failed.
        _frames.clear();
    }
    _changed.notify_all();
}

void VideoStream::run() {
    std::string error;
    if (!load(error)) {
        // A load stopped by cancel() is not a failure: the status stays Loading and no error is
        // set.
        if (!_cancel) setFailed(error);
        return;
    }
    decodeLoop();
}

bool VideoStream::load(std::string& error) {
    const std::size_t limit = _source.maxBytes;
    // A maxBytes of 0 means no limit of the source's own: reads then use the file system's default
    // and downloads keep the default in DownloadLimits.
    const std::size_t readLimit = limit ? limit : FileSystem::kDefaultReadLimit;
    if (!_source.file.empty()) {
        FileSystem::ReadResult read = FileSystem::read(_source.file, readLimit);
        if (!read.ok()) {
            error = read.status == FileSystem::ReadResult::Status::TooBig
                        ? "file of " + std::to_string(read.size) + " bytes, over " + megabytes(readLimit)
                        : "cannot read " + _source.file + " (" + read.error + ")";
            return false;
        }
        {
            std::lock_guard lock(_mutex);
            _origin = "file";
        }
        return openFrom(std::make_shared<const std::string>(std::move(read.bytes)), error);
    }

    // A kept download that still opens is used; a damaged one is downloaded again.
    const std::string& cache = _source.cacheFile;
    if (!cache.empty() && DownloadCache::isFresh(cache, _source.cacheTTL)) {
        // Only a regular file within the download limit: a FIFO or a device put in its place
        // neither blocks nor fills the memory.
        auto kept = FileSystem::readFile(cache, readLimit);
        // Kept apart from `error`, because a cached copy that does not open leads on to the
        // download and is not reported.
        std::string cacheError;
        if (kept) {
            {
                std::lock_guard lock(_mutex);
                _origin = "cache";
            }
            if (openFrom(std::make_shared<const std::string>(std::move(*kept)), cacheError)) return true;
        }
    }
    if (_cancel) return false;
    DownloadLimits limits;
    limits.totalTimeoutSeconds = 120;
    if (limit) limits.maxBytes = limit;
    // The fetch is given the cancel flag itself, so cancel() can reach a download under way.
    DownloadResult got = HttpDownload::fetch(_source.url, limits, &_cancel);
    if (!got.ok) {
        error = "download failed: " + got.error;
        return false;
    }
    {
        std::lock_guard lock(_mutex);
        _origin = "download";
    }
    // Shared, because the decoder gets the bytes and they are still needed below for the cache
    // file.
    auto body = std::make_shared<const std::string>(std::move(got.bytes));
    if (!openFrom(body, error)) return false;
    // Only a download that opens is kept; writing it again renews its age.
    if (!cache.empty()) {
        std::error_code ec;
        // Results are not looked at here: a cache that cannot be written costs a new download next
        // time but does not stop this playback.
        std::filesystem::create_directories(std::filesystem::path(cache).parent_path(), ec);
        FileSystem::writeFileAtomic(cache, *body);
    }
    return true;
}

bool VideoStream::openFrom(std::shared_ptr<const std::string> bytes, std::string& error) {
    // Opened outside the lock, as it reads through the whole file and the main thread's status()
    // would otherwise wait for it.
    if (!_decoder.open(std::move(bytes), error)) return false;
    std::lock_guard lock(_mutex);
    _info = _decoder.info();
    return true;
}

bool VideoStream::waitForRoom() {
    std::unique_lock lock(_mutex);
    _changed.wait(lock, [this] { return _cancel || static_cast<int>(_frames.size()) < _depth; });
    return !_cancel;
}

void VideoStream::decodeLoop() {
    const double frameLength = 1.0 / _decoder.info().frameRate;
    double passStart = 0;
    // Below any normal first stamp, so a frame at time 0 counts as rising.
    double lastTime = -1;
    int loop = 0;
    long inPass = 0;
    std::string error;
    while (waitForRoom()) {
        glm::ivec2 size;
        {
            std::lock_guard lock(_mutex);
            // Read anew for each frame, so a new output size applies from the next frame decoded.
            size = _outputSize;
        }
        Frame frame;
        VideoDecoder::Result r = _decoder.next(frame.picture, size, error);
        if (r == VideoDecoder::Result::Error) return setFailed(error);
        if (r == VideoDecoder::Result::Frame) {
            // Times that do not rise (a damaged stamp) follow the one before by a frame.
            double t = frame.picture.time;
            // With frames of 0.04 s, stamps 0.08 and 0.08 become 0.08 and 0.12. The player depends
            // on rising times, as it compares only the front of the queue with its clock.
            if (t <= lastTime) t = lastTime + frameLength;
            lastTime = t;
            frame.picture.time = t;
            frame.streamTime = passStart + t;
            frame.loop = loop;
            ++inPass;
            {
                std::lock_guard lock(_mutex);
                _status = Status::Ready;
                _frames.push_back(std::move(frame));
            }
            _changed.notify_all();
            continue;
        }
        // The end of a pass.
        if (inPass == 0) return setFailed("no frame decodes");
        bool again;
        {
            std::lock_guard lock(_mutex);
            // Read only at the end of a pass, so setLooping() counts up to that moment; once
            // _ended is set the worker is gone and a change has no effect.
            again = _loop;
        }
        if (!again) {
            {
                std::lock_guard lock(_mutex);
                _ended = true;
            }
            _changed.notify_all();
            return;
        }
        if (!_decoder.rewind(error)) return setFailed(error);
        // The last frame gets its full length before the next pass begins: at 25 frames a second a
        // last stamp of 1.96 plus 0.04 starts the second pass at 2.
        passStart += lastTime + frameLength;
        lastTime = -1;
        inPass = 0;
        ++loop;
    }
}

}  // namespace vantrel
