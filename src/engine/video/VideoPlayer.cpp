/*
 * Drives playback from the main thread: update() polls the worker's stream, advances a clock and
 * shows the latest frame that is due. restart() is the one place that builds a VideoStream; poll()
 * then takes its first frame and takeDueFrames() the later ones. Starting over, by stop() or by
 * play() at the end, replaces the stream instead of seeking in it, and _awaitFirst marks the gap
 * until the new one delivers. fail() drops the stream and falls back to the still picture.
 */
#include "engine/video/VideoPlayer.h"

#include <algorithm>
#include <cmath>

#include "engine/base/ResetRegistry.h"
#include "engine/base/Time.h"
#include "engine/paint/SpriteTexture.h"
#include "engine/platform/Application.h"
#include "engine/platform/DownloadCache.h"
#include "engine/platform/HttpDownload.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Transform.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/video/VideoStream.h"

namespace vantrel {

namespace {

std::string sServerBase;

// Registered during static initialisation; the flag itself is never read. It stands after
// sServerBase so that the string exists before a callback that clears it is handed out.
[[maybe_unused]] const bool kVideoPlayerResets = ResetRegistry::add("VideoPlayer", [] { sServerBase.clear(); });

bool startsWith(const std::string& text, std::string_view prefix) { return text.rfind(prefix, 0) == 0; }

// "/name" on the game server, not "//host" (which would leave it).
bool isServerPath(const std::string& path) { return path.size() > 1 && path[0] == '/' && path[1] != '/'; }

// Streams are let go of on a worker: one that is still downloading may take a moment to stop.
void release(std::shared_ptr<VideoStream>& stream) {
    // The task holds the last reference, so the thread join in ~VideoStream happens on that worker
    // and not in the main thread's frame. cancel() comes first to keep the join short.
    if (!stream) return;
    stream->cancel();
    HttpDownload::runOnWorker([s = std::move(stream)](const std::atomic<bool>&) mutable { s.reset(); });
    stream.reset();
}

// One side at zero or below turns the whole size into {0, 0}, which the decoder reads as the
// video's own size. Each side is limited by itself: {5000, 300} gives {4096, 300}.
glm::ivec2 clampSize(glm::ivec2 size) {
    if (size.x <= 0 || size.y <= 0) return {0, 0};
    return glm::min(size, glm::ivec2(VideoPlayer::kMaxFrameSide));
}

}  // namespace

VideoPlayer::VideoPlayer() = default;

VideoPlayer::~VideoPlayer() { release(_stream); }

void VideoPlayer::SetServerBase(const std::string& gatewayOrOrigin) {
    sServerBase = HttpDownload::originOf(gatewayOrOrigin);
}

std::string VideoPlayer::DownloadURL(const std::string& source) {
    if (HttpDownload::isHttpUrl(source)) return source;
    if (isServerPath(source) && !sServerBase.empty()) return sServerBase + source;
    return "";
}

std::string VideoPlayer::CacheFile(const std::string& source) {
    return DownloadCache::fileFor(Application::persistentDataPath() + "/videoCache/", source);
}

void VideoPlayer::setUrl(const std::string& url) {
    release(_stream);
    _url = url;
    _isFile = DownloadURL(url).empty();
    if (startsWith(url, "file://")) _url = url.substr(7);
    _prepared = _playing = _playWhenPrepared = _failed = _awaitFirst = _announce = false;
    _error.clear();
    _videoSize = {0, 0};
    _frameRate = _clock = _shownAt = _loopStart = _time = 0;
    _framesShown = 0;
    _loops = 0;
}

void VideoPlayer::setFile(const std::string& path) {
    setUrl(path);
    // Overrides what setUrl() worked out, so an absolute path stays local even when a server base
    // is set.
    _isFile = true;
}

void VideoPlayer::setTargetImage(Image* image) {
    _target = image;
    // Tells a target set to null (show nowhere) from one never set, where targetImage() falls back
    // to the Image on the player's own object.
    _targetSet = true;
    if (image && _frame) image->sprite = _frame;
}

Image* VideoPlayer::targetImage() const {
    if (_targetSet) return _target.get();
    return getComponent<Image>();
}

bool VideoPlayer::isPlaying() const { return _playing && isActiveAndEnabled(); }

void VideoPlayer::prepare() {
    // An existing stream means prepared or on the way. fail() releases the stream, which is what
    // lets a later call try again.
    if (_stream) return;
    if (_url.empty()) return fail("no source set");
    _failed = false;
    _error.clear();
    restart(true);
}

void VideoPlayer::play() {
    if (!_stream) prepare();
    if (!_stream) return;  // failed at once
    // After stop() the player is still prepared but its new stream has no frame yet, so
    // _awaitFirst sends that case to _playWhenPrepared and poll() starts the clock.
    if (_prepared && !_awaitFirst) {
        if (_stream->finished()) {  // the end of a video that does not loop: from the start
            restart(false);
            _playWhenPrepared = true;
            return;
        }
        _playing = true;
    } else {
        _playWhenPrepared = true;
    }
}

void VideoPlayer::pause() {
    _playing = false;
    _playWhenPrepared = false;
}

void VideoPlayer::stop() {
    pause();
    if (_stream) restart(false);
}

bool VideoPlayer::waitForDecoder(double maxSeconds) { return _stream && _stream->waitForFrame(maxSeconds); }

// Leaves _prepared, _videoSize and the picture on show alone, so a stopped video stays prepared
// and keeps its last frame until the new stream's first one arrives.
void VideoPlayer::restart(bool announce) {
    release(_stream);
    VideoSource source;
    source.maxBytes = kMaxFileBytes;
    if (_isFile) {
        source.file = _url;
    } else {
        source.url = DownloadURL(_url);
        source.cacheFile = CacheFile(_url);
        source.cacheTTL = kCacheTTL;
    }
    _askedSize = shownSize();
    _stream = std::make_shared<VideoStream>(source, _askedSize, isLooping, kQueuedFrames);
    _announce = announce;
    _awaitFirst = true;
    _clock = _shownAt = _loopStart = _time = 0;
    _loops = 0;
}

void VideoPlayer::fail(const std::string& why) {
    // State is settled before onFailed is raised, so a handler sees failed() and may call
    // prepare() or setUrl() from inside the event.
    release(_stream);
    _failed = true;
    _error = why;
    _prepared = _playing = _playWhenPrepared = _awaitFirst = _announce = false;
    Debug::logWarning("Video " + (_url.empty() ? std::string("(none)") : _url) + " cannot be played: " + why +
                      "; showing the still picture");
    showStill();
    onFailed.raise(_error);
}

void VideoPlayer::showStill() {
    Image* image = targetImage();
    if (!image) return;
    // Without a still picture the sprite is cleared only if it is this player's own frame; a
    // sprite put there by other code stays.
    if (_still) image->sprite = _still;
    else if (image->sprite && image->sprite == _frame) image->sprite = nullptr;
    _frame = nullptr;
    _texture = nullptr;
}

glm::ivec2 VideoPlayer::shownSize() const {
    if (_outputSize.x > 0 && _outputSize.y > 0) return clampSize(_outputSize);
    Image* image = targetImage();
    RectTransform* rt = image ? image->rectTransform() : nullptr;
    Canvas* canvas = image ? image->canvas() : nullptr;
    if (!rt || !canvas) return {0, 0};
    Rect r = RectLayout::rect(*rt);
    // On an overlay canvas world units are screen pixels; elsewhere the canvas scale says.
    glm::vec2 scale = canvas->effectiveRenderMode() == RenderMode::ScreenSpaceOverlay
                          ? glm::abs(glm::vec2(rt->lossyScale()))
                          : glm::vec2(canvas->scaleFactor());
    glm::vec2 box{r.width * scale.x, r.height * scale.y};
    if (box.x < 2 || box.y < 2) return {0, 0};  // not laid out yet: the video's own size
    if (image->preserveAspect) {
        // The picture is fitted into the rectangle: convert to the fitted size, and to the
        // video's own until its shape is known.
        if (_videoSize.x <= 0 || _videoSize.y <= 0) return {0, 0};
        float aspect = static_cast<float>(_videoSize.x) / static_cast<float>(_videoSize.y);
        // The side that limits the fit keeps its length. A 540 x 300 box has the ratio 1.8 and a
        // 1280 x 720 video 1.78, so the height stays 300 and the width becomes 533.
        box = aspect > box.x / box.y ? glm::vec2(box.x, box.x / aspect) : glm::vec2(box.y * aspect, box.y);
    }
    return clampSize({static_cast<int>(std::lround(box.x)), static_cast<int>(std::lround(box.y))});
}

void VideoPlayer::update() {
    if (_stream) poll();
    if (!_stream || !_awaitFirst) _firstFrameHold.reset();
    else if (!_firstFrameHold) _firstFrameHold = std::make_unique<HeadlessBackend::RealTimeHold>();
    // Checked again because poll() may have failed and released the stream, or an event handler
    // may have changed the source.
    if (!_stream) return;
    glm::ivec2 size = shownSize();
    if (size != _askedSize) {
        _askedSize = size;
        // Frames already queued keep their old size; show() copes by building a new texture
        // whenever the size differs.
        _stream->setOutputSize(size);
    }
    _stream->setLooping(isLooping);
    if (_playing) {
        _clock += useUnscaledTime ? double(Time::unscaledDeltaTime()) : Time::deltaTimeExact();
        takeDueFrames();
    }
}

void VideoPlayer::poll() {
    // Looked at before _awaitFirst, so a decoding error in the middle of playing is reported too.
    if (_stream->status() == VideoStream::Status::Failed) return fail(_stream->error());
    if (!_awaitFirst) return;
    VideoStream::Frame first;
    if (!_stream->pop(first)) return;
    _awaitFirst = false;
    VideoInfo info = _stream->info();
    _videoSize = {info.width, info.height};
    _frameRate = info.frameRate;
    _clock = _shownAt = first.streamTime;
    // Stream time minus the time within the pass is where the pass began: a frame at stream time
    // 2.5 with picture time 0.5 gives 2.
    _loopStart = first.streamTime - first.picture.time;
    show(first.picture);
    if (!_prepared) {
        Debug::log("Video " + _url + " ready: " + std::to_string(info.width) + " x " + std::to_string(info.height) +
                   " " + info.codec + ", " + std::to_string(info.packets) + " packets (" + _stream->origin() + ")");
    }
    _prepared = true;
    if (_playWhenPrepared) {
        _playWhenPrepared = false;
        _playing = true;
    }
    if (_announce) {
        // Cleared before the event, and after _prepared is set, so a handler that calls play()
        // starts at once and the event is not raised twice for one prepare().
        _announce = false;
        prepareCompleted.raise();
    }
}

void VideoPlayer::takeDueFrames() {
    VideoStream::Frame due;
    bool any = false;
    // Takes every due frame but shows just the last. With the clock at 0.10 and frames at 0.04,
    // 0.08 and 0.12, the first is skipped, 0.08 is shown and 0.12 stays queued. The 1e-9 absorbs
    // rounding from adding up many small time steps.
    for (auto next = _stream->nextTime(); next && *next <= _clock + 1e-9; next = _stream->nextTime()) {
        _stream->pop(due);
        any = true;
    }
    if (any) {
        _shownAt = due.streamTime;
        _loopStart = due.streamTime - due.picture.time;
        _loops = due.loop;
        show(due.picture);
    } else if (!_stream->nextTime()) {
        if (_stream->finished()) {
            _playing = false;
            _clock = _shownAt;
        } else {
            // The worker is behind: the clock waits within a frame of the picture on show.
            _clock = std::min(_clock, _shownAt + 1.0 / std::max(1.0, _frameRate));
        }
    }
    // The tolerance above can put the clock a hair before the start of a pass, hence the floor at
    // 0.
    _time = std::max(0.0, _clock - _loopStart);
}

void VideoPlayer::show(VideoFrame& picture) {
    ++_framesShown;
    // A frame of the same size reuses the texture, so _frame stays the same sprite.
    if (_texture && _texture->width() == picture.width && _texture->height() == picture.height) {
        _texture->replacePixels(std::move(picture.rgba));
    } else {
        _texture = std::make_shared<SpriteTexture>(picture.width, picture.height, std::move(picture.rgba));
        _frame = Sprite::create(_texture);
        _frame->name = "video";
    }
    if (Image* image = targetImage()) image->sprite = _frame;
}

void VideoPlayer::onDisable() { _firstFrameHold.reset(); }

// Hands the stream over here already; the destructor's release() then finds null and does nothing.
void VideoPlayer::onDestroy() {
    _firstFrameHold.reset();
    release(_stream);
}

}  // namespace vantrel
