#pragma once
// Plays a video (WebM with VP8 or VP9, and whatever else the decoder opens) into an interface
// image, as a scene component.
//
//   auto* player = element->addComponent<VideoPlayer>();   // beside the element's Image
//   player->setStillPicture(promoStill);                    // shown when the video fails
//   player->setUrl("https://cdn.example/promo.webm");       // or setFile("/path/clip.webm")
//   player->prepareCompleted += [player] { player->play(); };
//   player->prepare();
//
// Sources: "http://" and "https://" URLs are downloaded off the main thread and kept in the
// disk cache <data>/videoCache/<MD5 of the URL> for a week (the same downloader and rules as
// remote audio); a server path ("/video/promo.webm") is fetched from the server base (see
// SetServerBase, which the app sets to the gateway's host; without one it is a local path);
// anything else is a local file ("file://" prefix allowed).
//
// Decoding runs on a worker thread that keeps a few converted frames ahead (RGBA at the output
// size); the main thread takes the frame that is due by the game clock in update() and shows
// it in the target image. Playback time advances with Time::deltaTime(), so a paused game or
// a headless test that advances its clock paces the video the same way.
//
// Events and calls are main-thread only. prepareCompleted is raised from update(), once per
// prepare(), when the first frame is decoded. A video that cannot be had (download error, not
// a video, a damaged or truncated file, frames over kMaxFrameSide, a file over kMaxFileBytes)
// never raises prepareCompleted: failed() turns true, one log line says why, onFailed is
// raised, and the target image shows the still picture (when one is set).
//
// Hidden: while the object is inactive (or the component disabled) the video does not advance;
// when it becomes active again a video that was playing goes on by itself. Destroying the
// player stops its worker.

#include <cstddef>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/base/Event.h"
#include "engine/paint/Sprite.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Image;
class VideoStream;
struct VideoFrame;

class VideoPlayer : public Component {
public:
    static constexpr int kMaxFrameSide = 4096;
    static constexpr std::size_t kMaxFileBytes = std::size_t{64} << 20;
    static constexpr double kCacheTTL = 604800;  // 7 days
    // Frames decoded ahead of the one shown.
    static constexpr int kQueuedFrames = 3;

    // The source. Setting a new one stops the current video and forgets its preparation.
    void setUrl(const std::string& url);
    void setFile(const std::string& path);
    const std::string& url() const { return _url; }

    // Where frames are shown; by default the Image on the player's own object.
    void setTargetImage(Image* image);
    Image* targetImage() const;

    // Shown in the target image when the video fails.
    void setStillPicture(SpritePtr still) { _still = std::move(still); }
    const SpritePtr& stillPicture() const { return _still; }

    // Size frames are converted to. {0, 0} (the default): the target image's size in screen
    // pixels (fitted to the video's shape when the image preserves aspect), followed as it
    // changes, so the picture is drawn without scaling; the video's own size while the image is
    // not on a canvas. Sides over kMaxFrameSide are clamped.
    void setOutputSize(glm::ivec2 size) { _outputSize = size; }

    bool isLooping = true;
    // Paced by the unscaled clock instead: for a video that plays while the game's time stands
    // still (a full-screen ad over the game).
    bool useUnscaledTime = false;

    // Opens the source and decodes its first frame in the background; prepareCompleted follows
    // in a later frame. Calling it again while prepared or preparing does nothing; after a
    // failure it tries again.
    void prepare();
    bool isPrepared() const { return _prepared; }
    Event<> prepareCompleted;

    // play() prepares first when needed and starts as soon as it is prepared.
    void play();
    void pause();
    // Back to the start and not playing (stays prepared).
    void stop();
    // Playing and not hidden.
    bool isPlaying() const;

    bool failed() const { return _failed; }
    const std::string& error() const { return _error; }
    Event<const std::string&> onFailed;

    // Facts of the prepared video ({0,0} and 0 before).
    glm::ivec2 videoSize() const { return _videoSize; }
    double frameRate() const { return _frameRate; }
    // Seconds into the current loop, by the game clock.
    double time() const { return _time; }
    // Frames shown since the source was set (across loops), and loops completed.
    long framesShown() const { return _framesShown; }
    int loopsCompleted() const { return _loops; }
    // The sprite of the frame on show, null before the first frame.
    const SpritePtr& currentFrame() const { return _frame; }

    // Where server paths ("/video/...") are fetched from, as an http(s) origin or the gateway's
    // URL ("ws://host:port/prod/" gives "http://host:port"). Empty: server paths are refused.
    static void SetServerBase(const std::string& gatewayOrOrigin);
    // The URL a source is downloaded from, "" for local files and refused paths.
    static std::string DownloadURL(const std::string& source);
    // The disk-cache file of a downloaded source.
    static std::string CacheFile(const std::string& source);

    VideoPlayer();
    ~VideoPlayer() override;
    void update() override;
    void onDisable() override;
    void onDestroy() override;

    // Blocks until the worker has the next frame ready, has finished or failed, or
    // `maxSeconds` of real time passed; true when a frame is ready. For tools and tests that
    // step the game clock by hand faster than the worker decodes.
    bool waitForDecoder(double maxSeconds = 10);

private:
    void restart(bool announce);
    void dropStream();
    void fail(const std::string& why);
    void poll();
    void takeDueFrames();
    void show(VideoFrame& picture);
    void showStill();
    glm::ivec2 shownSize() const;

    std::string _url;
    bool _isFile = false;
    Ref<Image> _target;
    bool _targetSet = false;
    SpritePtr _still;
    SpritePtr _frame;
    std::shared_ptr<SpriteTexture> _texture;
    glm::ivec2 _outputSize{0, 0};
    glm::ivec2 _askedSize{0, 0};
    std::shared_ptr<VideoStream> _stream;
    bool _awaitFirst = false;  // the next frame from the worker is the first of a stream
    // While the first frame is awaited, a headless run keeps to the real clock, as a device
    // would wait for the decoder.
    std::unique_ptr<HeadlessBackend::RealTimeHold> _firstFrameHold;
    bool _announce = false;  // raise prepareCompleted when the first frame comes
    bool _prepared = false;
    bool _playing = false;
    bool _playWhenPrepared = false;
    bool _failed = false;
    std::string _error;
    glm::ivec2 _videoSize{0, 0};
    double _frameRate = 0;
    double _clock = 0;      // stream time reached by the game clock
    double _shownAt = 0;    // stream time of the frame on show
    double _loopStart = 0;  // stream time where its pass began
    double _time = 0;
    long _framesShown = 0;
    int _loops = 0;
};

}  // namespace vantrel
