/*
 * Opens an SDL window and runs the game's frames against it. create builds the window, renderer
 * and render context in that order, and the destructor takes them down in reverse. In a frame
 * pollInput comes first: it stamps the start, completes the timings of the frame before and turns
 * SDL events into input state and app signals. render then draws the scene into the context's
 * canvas, copies that to the window when there is something to show, and sleeps as long as the
 * pacer asks. The two share _frameStart, _renderEnd and _lastParts, from which the frame
 * statistics grow.
 */
#include "engine/render/SdlBackend.h"

#include <SDL.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <sstream>
#include <thread>
#if defined(__GLIBC__)
#include <malloc.h>
#endif

#include "engine/platform/Log.h"
#include "engine/render/RenderContext.h"
#include "engine/render/RenderPass.h"

namespace vantrel {

namespace {
// Seconds; frameTime hands this out when it has no usable measurement.
constexpr double kTargetFrame = 1.0 / 60.0;

// Physical keys, so the backquote key is found on any keyboard layout.
std::optional<KeyCode> keyOf(SDL_Scancode code) {
    // A key outside this list gives no KeyCode, yet its press still sets anyKeyDown in handle.
    switch (code) {
        case SDL_SCANCODE_GRAVE: return KeyCode::BackQuote;
        case SDL_SCANCODE_ESCAPE: return KeyCode::Escape;
        case SDL_SCANCODE_RETURN: return KeyCode::Return;
        case SDL_SCANCODE_SPACE: return KeyCode::Space;
        default: return std::nullopt;
    }
}
}  // namespace

std::unique_ptr<SdlBackend> SdlBackend::create(glm::ivec2 size, std::string* error) {
    auto fail = [error](const std::string& why) -> std::unique_ptr<SdlBackend> {
        if (error) *error = why;
        return nullptr;
    };
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");  // real touches stay touches
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "1");
    SDL_SetHint(SDL_HINT_VIDEO_MINIMIZE_ON_FOCUS_LOSS, "0");
    SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait PortraitUpsideDown");
    if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) return fail(std::string("no video: ") + SDL_GetError());

    // Made only once SDL_InitSubSystem has succeeded, because the destructor calls
    // SDL_QuitSubSystem. From here on each failed return destroys b, which undoes whatever was
    // opened so far.
    std::unique_ptr<SdlBackend> b(new SdlBackend());
    // Each side is raised on its own: {540, 20} becomes {540, 64}.
    size = glm::max(size, glm::ivec2(64));
    b->_window = SDL_CreateWindow("Vantrel", SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, size.x, size.y,
                                  SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI);
    if (!b->_window) return fail(std::string("no window: ") + SDL_GetError());
    b->_renderer = SDL_CreateRenderer(b->_window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    // Without an accelerated renderer the software one serves. It is asked for without vsync, so
    // _vsync is read back from the renderer's own flags below, not assumed from the request.
    if (!b->_renderer) b->_renderer = SDL_CreateRenderer(b->_window, -1, SDL_RENDERER_SOFTWARE);
    if (!b->_renderer) return fail(std::string("no renderer: ") + SDL_GetError());
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(b->_renderer, &info) == 0) {
        b->_vsync = (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
        b->_rendererName = info.name ? info.name : "";
    }
#if defined(__GLIBC__)
    // A GL driver that draws in software allocates its vertex and binning buffers at the top
    // of the heap and frees them every frame; with the default thresholds the heap is cut back
    // each time and the next frame faults the same pages in again (a tenth of a windowed
    // frame's CPU). Grow the heap in larger steps (untouched pages cost no memory) and keep
    // its freed top; the mmap threshold is fixed where the dynamic one settles for our
    // paintings, so large canvases still come and go as mappings.
    mallopt(M_MMAP_THRESHOLD, 4 << 20);
    mallopt(M_TOP_PAD, 16 << 20);
    mallopt(M_TRIM_THRESHOLD, 32 << 20);
#endif
    b->_context = std::make_unique<RenderContext>(b->_renderer);
    b->_context->setRetained(true);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(b->_window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
        int ww = 0, wh = 0;
        SDL_GetWindowSize(b->_window, &ww, &wh);
        glm::ivec2 out = b->screenSize();
        // The display's figure counts per window point, so it is scaled to drawable pixels: 110
        // dpi with a window 540 points wide and 1080 pixels of output gives 220. When the query
        // fails, the default in _dpi stays.
        b->_dpi = ddpi * (ww > 0 ? static_cast<float>(out.x) / ww : 1.0f);
    }
    Input::setTouchSupported(SDL_GetNumTouchDevices() > 0);
    b->_lastFrameCounter = SDL_GetPerformanceCounter();
    Debug::log("Window " + std::to_string(size.x) + "x" + std::to_string(size.y) + " with the " + b->_rendererName +
               " renderer" + (b->_vsync ? ", vsync" : ""));
    return b;
}

std::unique_ptr<Backend> makeSdlBackend(glm::ivec2 size) {
    std::string why;
    auto b = SdlBackend::create(size, &why);
    if (!b) Debug::logError("Cannot open the game window (" + why + ")");
    return b;
}

SdlBackend::~SdlBackend() {
    // The context was built on the renderer, so it has to go while the renderer still exists. Both
    // pointers below can be null when create gave up half way.
    _context.reset();
    if (_renderer) SDL_DestroyRenderer(_renderer);
    if (_window) SDL_DestroyWindow(_window);
    SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

glm::ivec2 SdlBackend::screenSize() const {
    int w = 0, h = 0;
    if (_renderer) SDL_GetRendererOutputSize(_renderer, &w, &h);
    // Never below 1 on either side, even with no renderer or a failed query, so callers can divide
    // by the result.
    return {std::max(1, w), std::max(1, h)};
}

// Scales first, then turns y over. With a window of 540x960 points and a drawable of 1080x1920
// pixels, point (100, 200) becomes (200, 1920 - 400) = (200, 1520).
glm::vec2 SdlBackend::pointToPixels(glm::vec2 p, glm::ivec2 window, glm::ivec2 drawable) {
    float sx = static_cast<float>(drawable.x) / static_cast<float>(std::max(1, window.x));
    float sy = static_cast<float>(drawable.y) / static_cast<float>(std::max(1, window.y));
    return {p.x * sx, static_cast<float>(drawable.y) - p.y * sy};
}

glm::vec2 SdlBackend::windowToPixels(float x, float y) const {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(_window, &ww, &wh);
    return pointToPixels({x, y}, {ww, wh}, screenSize());
}

double SdlBackend::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

// Gives a finger the smallest id that no finger now down is using: with 0 and 2 taken, a new
// finger gets 1. Ids therefore stay small and are reused after a lift. Without `create` an unknown
// finger yields -1.
int SdlBackend::fingerSlot(int64_t sdlFinger, bool create) {
    auto it = _fingerIds.find(sdlFinger);
    if (it != _fingerIds.end()) return it->second;
    if (!create) return -1;
    int id = 0;
    while (std::any_of(_fingerIds.begin(), _fingerIds.end(), [id](const auto& kv) { return kv.second == id; })) ++id;
    _fingerIds[sdlFinger] = id;
    return id;
}

void SdlBackend::pollInput(InputState& input, std::vector<AppSignal>& signals) {
    double start = now();
    if (_firstStart < 0) _firstStart = start;
    // _lastParts still describes the previous frame here. Its last share, the time since render
    // returned, is only known now, and must be filled in before the parts may be copied as the
    // worst frame below.
    if (_renderEnd >= 0) _lastParts.after = start - _renderEnd;
    if (_frameStart >= 0) {
        double interval = start - _frameStart;
        _intervals.add(interval);
        // The first second loads and paints what the first screens show; after it, the worst
        // frame and when it came are what a player notices.
        double since = start - _firstStart;
        // A 0.3 s interval ending 0.8 s into the run is passed over here, though _intervals counts
        // it. A 0.05 s one ending at 2 s is kept until a longer one comes.
        if (since > 1.0 && interval > _settledMax) {
            _settledMax = interval;
            _settledMaxAt = since;
            _settledMaxParts = _lastParts;
        }
    }
    _frameStart = start;
    // handle changes the tracker's touches between this call and publish, so publish has to wait
    // until the event queue is empty.
    _tracker.beginFrame(input);
    SDL_Event e;
    while (SDL_PollEvent(&e)) handle(e, input, signals);
    _tracker.publish(input);
}

void SdlBackend::handle(const SDL_Event& e, InputState& input, std::vector<AppSignal>& signals) {
    // SDL counts left, middle, right, while the input arrays use 0 for left, 1 for right and 2 for
    // middle. Other buttons give -1 and must not reach the array indexing.
    auto button = [](uint8_t b) { return b == SDL_BUTTON_LEFT ? 0 : b == SDL_BUTTON_RIGHT ? 1 : b == SDL_BUTTON_MIDDLE ? 2 : -1; };
    switch (e.type) {
        case SDL_QUIT:
        case SDL_APP_TERMINATING: signals.push_back(AppSignal::Quit); break;
        // Leaving reports the lost focus before the pause; coming back mirrors it, resuming before
        // the focus returns.
        case SDL_APP_WILLENTERBACKGROUND:
            signals.push_back(AppSignal::FocusLost);
            signals.push_back(AppSignal::Paused);
            break;
        case SDL_APP_DIDENTERFOREGROUND:
            signals.push_back(AppSignal::Resumed);
            signals.push_back(AppSignal::FocusGained);
            break;
        case SDL_WINDOWEVENT:
            switch (e.window.event) {
                case SDL_WINDOWEVENT_FOCUS_GAINED: signals.push_back(AppSignal::FocusGained); break;
                case SDL_WINDOWEVENT_FOCUS_LOST: signals.push_back(AppSignal::FocusLost); break;
                case SDL_WINDOWEVENT_MINIMIZED:
                    _minimized = true;
                    signals.push_back(AppSignal::Paused);
                    break;
                case SDL_WINDOWEVENT_RESTORED:
                case SDL_WINDOWEVENT_MAXIMIZED:
                    // A window can also be maximised, or restored from maximised, without having
                    // been minimised. Checking the flag keeps each Resumed paired with an earlier
                    // Paused.
                    if (_minimized) signals.push_back(AppSignal::Resumed);
                    _minimized = false;
                    _presentPending = true;
                    break;
                case SDL_WINDOWEVENT_EXPOSED: _presentPending = true; break;
                case SDL_WINDOWEVENT_CLOSE: signals.push_back(AppSignal::Quit); break;
                default: break;
            }
            break;
        case SDL_RENDER_TARGETS_RESET:
        // After these events SDL no longer vouches for what render targets hold, and the canvas
        // lives on from frame to frame, so the context is told that its kept picture is void.
        case SDL_RENDER_DEVICE_RESET: _context->invalidate(); break;
        case SDL_MOUSEMOTION:
            // Mouse events that SDL derives from a finger are dropped, or one touch would act as
            // both touch and mouse.
            if (e.motion.which != SDL_TOUCH_MOUSEID) input.mousePosition = windowToPixels(e.motion.x, e.motion.y);
            break;
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP: {
            if (e.button.which == SDL_TOUCH_MOUSEID) break;
            int b = button(e.button.button);
            input.mousePosition = windowToPixels(e.button.x, e.button.y);
            if (b < 0) break;
            auto i = static_cast<size_t>(b);
            if (e.type == SDL_MOUSEBUTTONDOWN) {
                // Down and up are separate flags, so a click that starts and ends within one poll
                // leaves both set with mouseHeld false, and is not lost.
                input.mouseDown[i] = true;
                input.mouseHeld[i] = true;
                input.anyKeyDown = true;
            } else {
                input.mouseUp[i] = true;
                input.mouseHeld[i] = false;
            }
            break;
        }
        case SDL_MOUSEWHEEL: {
            if (e.wheel.which == SDL_TOUCH_MOUSEID) break;
            float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
            // Added up, since several wheel events can arrive in one frame. A flipped direction
            // reports opposite signs, which the factor turns back.
            input.mouseScrollDelta += glm::vec2(e.wheel.preciseX, e.wheel.preciseY) * flip;
            break;
        }
        case SDL_KEYDOWN:
            if (e.key.repeat) break;
            input.anyKeyDown = true;
            if (auto key = keyOf(e.key.keysym.scancode)) input.keysDown.push_back(*key);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP: {
            Input::setTouchSupported(true);
            glm::ivec2 out = screenSize();
            // SDL gives finger positions as 0..1 of the window with y down. On 1080x1920 pixels,
            // (0.5, 0.25) becomes (540, 1440).
            glm::vec2 pos{e.tfinger.x * out.x, (1.0f - e.tfinger.y) * out.y};
            int id = fingerSlot(static_cast<int64_t>(e.tfinger.fingerId), e.type == SDL_FINGERDOWN);
            if (id < 0) break;
            if (e.type == SDL_FINGERDOWN) {
                _tracker.touches[id] = Touch{id, pos, {0, 0}, TouchPhase::Began};
                input.anyKeyDown = true;
                break;
            }
            auto it = _tracker.touches.find(id);
            if (it == _tracker.touches.end()) break;
            // Summed over the frame's events: x going from 100 to 110 to 125 in one poll adds 10
            // and 15, a delta of 25.
            it->second.deltaPosition += pos - it->second.position;
            it->second.position = pos;
            if (e.type == SDL_FINGERUP) {
                it->second.phase = TouchPhase::Ended;
                // Frees the id for the next finger at once, while the ended touch stays in the
                // tracker for publish.
                _fingerIds.erase(static_cast<int64_t>(e.tfinger.fingerId));
            } else if (it->second.phase != TouchPhase::Began) {
                it->second.phase = TouchPhase::Moved;
            }
            break;
        }
        default: break;
    }
}

double SdlBackend::frameTime() {
    uint64_t now = SDL_GetPerformanceCounter();
    double dt = static_cast<double>(now - _lastFrameCounter) / static_cast<double>(SDL_GetPerformanceFrequency());
    _lastFrameCounter = now;
    // The first frame stands for one frame; a stall counts whole (the engine clamps game time).
    if (_firstFrame || dt <= 0.0) dt = kTargetFrame;
    _firstFrame = false;
    return dt;
}

void SdlBackend::render(Scene& scene) {
    bool presented = false;
    double renderStart = now();
    // Cleared only after pollInput had its chance to copy the previous frame's parts. A minimised
    // frame skips drawing and keeps zeros for all but update, wait and after.
    _lastParts = FrameParts{};
    _lastParts.update = _frameStart >= 0 ? renderStart - _frameStart : 0;
    if (!_minimized) {
        RenderPass::render(scene, *_context);
        const RenderContext::FrameCost& cost = _context->frameCost();
        _lastParts.paint = cost.paint;
        _lastParts.upload = cost.upload;
        _lastParts.play = cost.play;
        _lastParts.painted = cost.painted;
        _lastParts.uploaded = cost.uploaded;
        double presentStart = now();
        // An unchanged scene still needs presenting once after the window was exposed or restored,
        // as its old picture may be gone.
        if (_context->frameChanged() || _presentPending) {
            if (SDL_Texture* canvas = _context->canvas()) {
                // Drawing must go to the window, not the canvas, before the canvas is copied. The
                // whole of it is copied, since SDL does not keep the back buffer's contents after
                // a present.
                SDL_SetRenderTarget(_renderer, nullptr);
                SDL_RenderCopy(_renderer, canvas, nullptr, nullptr);
            }
            SDL_RenderPresent(_renderer);
            presented = true;
            _presentPending = false;
            ++_presented;
        }
        _lastParts.present = now() - presentStart;
        _drewFrame = true;
        becomeCurrent();
    }
    double end = now();
    if (_frameStart >= 0) _work.add(end - _frameStart);
    // The pacer learns whether this frame was presented, because a present under vsync may already
    // have held the loop back, while a skipped one takes no time.
    double wait = _pacer.waitAfter(end, presented);
    if (wait > 0) std::this_thread::sleep_for(std::chrono::duration<double>(wait));
    // Read again after the sleep, so the recorded wait is the time really slept, not the time
    // asked for.
    _renderEnd = now();
    _lastParts.wait = _renderEnd - end;
}

std::string SdlBackend::frameStatsJson() const {
    char buf[1024];
    const FrameParts& w = _settledMaxParts;
    // The arguments must follow the format's order and types exactly. The worst frame's parts go
    // by name there, with the counts painted and uploaded as %d between the times.
    std::snprintf(buf, sizeof buf,
                  "{\"frames\":%lld,\"presented\":%lld,\"interval_mean\":%.6f,\"interval_p50\":%.6f,"
                  "\"interval_p99\":%.6f,\"interval_max\":%.6f,\"interval_max_after_first_second\":%.6f,"
                  "\"interval_max_at\":%.3f,\"interval_max_parts\":{\"update\":%.6f,\"paint\":%.6f,"
                  "\"painted\":%d,\"upload\":%.6f,\"uploaded\":%d,\"play\":%.6f,\"present\":%.6f,"
                  "\"wait\":%.6f,\"after\":%.6f},"
                  "\"work_p50\":%.6f,\"work_p99\":%.6f,"
                  "\"work_max\":%.6f,\"renderer\":\"%s\",\"vsync\":%s,\"display_paces\":%s}",
                  static_cast<long long>(_intervals.count()), static_cast<long long>(_presented), _intervals.mean(),
                  _intervals.percentile(0.5), _intervals.percentile(0.99), _intervals.max(), _settledMax,
                  _settledMaxAt, w.update, w.paint, w.painted, w.upload, w.uploaded, w.play, w.present, w.wait, w.after,
                  _work.percentile(0.5), _work.percentile(0.99), _work.max(), _rendererName.c_str(),
                  _vsync ? "true" : "false", _pacer.displayPaces() ? "true" : "false");
    return buf;
}

std::string SdlBackend::lastFrameDraws() const {
    std::ostringstream out;
    _context->writeLastFrame(out);
    return out.str();
}

bool SdlBackend::capture(std::vector<uint8_t>& rgba, glm::ivec2& size) {
    SDL_Texture* canvas = _context->canvas();
    // Fails until a frame has been drawn. On failure rgba is left as it was, though size may
    // already be set.
    if (!_drewFrame || !canvas) return false;
    size = _context->canvasSize();
    std::vector<uint32_t> argb(static_cast<size_t>(size.x) * size.y);
    SDL_SetRenderTarget(_renderer, canvas);
    // Reads the canvas, not the window, so it also works after frames that presented nothing. The
    // row length is four bytes per pixel, matching the tightly packed vector.
    bool ok = SDL_RenderReadPixels(_renderer, nullptr, SDL_PIXELFORMAT_ARGB8888, argb.data(), size.x * 4) == 0;
    SDL_SetRenderTarget(_renderer, nullptr);
    if (!ok) return false;
    rgba.resize(argb.size() * 4);
    for (size_t i = 0; i < argb.size(); ++i) {
        // ARGB8888 is defined on the 32-bit value, so shifts work on either byte order: 0xFF336699
        // gives 51, 102, 153. Alpha is written as opaque whatever the canvas holds.
        rgba[i * 4 + 0] = static_cast<uint8_t>(argb[i] >> 16);
        rgba[i * 4 + 1] = static_cast<uint8_t>(argb[i] >> 8);
        rgba[i * 4 + 2] = static_cast<uint8_t>(argb[i]);
        rgba[i * 4 + 3] = 255;
    }
    return true;
}

}  // namespace vantrel
