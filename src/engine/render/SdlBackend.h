#pragma once
// The window backend: a resizable window drawn with SDL's accelerated renderer at 60 frames a
// second, fed by SDL's events.
//
//   std::unique_ptr<Backend> makeSdlBackend(glm::ivec2 size)
//       Opens the window (size in pixels, e.g. {540, 960} from --size) and returns the backend,
//       or null after logging why (no display, no video driver): the caller can run headless.
//
// Drawing: frames are kept in a canvas texture on the GPU side (see RenderContext, retained);
// a frame redraws only the pixels that changed, and a frame where nothing changed draws and
// presents nothing. A FramePacer holds the loop to 60 frames a second whenever presenting
// does not (no real vsync, as under a virtual display, or nothing presented).
//
// Input: the mouse stands in for touch on desktop (left button = the pointer); real touch
// events, where the platform sends them, become touches (and Input::touchSupported() turns
// true). Positions are pixels of the drawn frame with the origin at the bottom-left: on a
// high-DPI screen the window's points are scaled to its drawable pixels.
// App signals: window focus gained/lost (focus only), minimised (paused) and restored
// (resumed), and the mobile background/foreground events; closing the window quits.
// A resize changes screenSize() at once; the engine raises its screen-size event.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
#include "engine/platform/FramePacer.h"
#include "engine/platform/FrameTimeStats.h"
#include "engine/render/RenderFrameSource.h"

struct SDL_Window;
struct SDL_Renderer;
union SDL_Event;

namespace vantrel {

class RenderContext;

class SdlBackend : public Backend, public RenderFrameSource {
public:
    // The backend, or null with the reason in `error`.
    static std::unique_ptr<SdlBackend> create(glm::ivec2 size, std::string* error = nullptr);
    ~SdlBackend() override;

    void pollInput(InputState& input, std::vector<AppSignal>& signals) override;
    double frameTime() override;
    void render(Scene& scene) override;
    glm::ivec2 screenSize() const override;
    float dpi() const override { return _dpi; }
    bool isHeadless() const override { return false; }
    // The last frame drawn, read back from the canvas.
    bool capture(std::vector<uint8_t>& rgba, glm::ivec2& size) override;

    bool vsync() const { return _vsync; }
    const std::string& rendererName() const { return _rendererName; }
    SDL_Window* window() const { return _window; }
    // Frame statistics of the run: from the start of one frame to the start of the next
    // (interval), and from a frame's start until it was drawn and presented, before the
    // pacer's wait (work).
    const FrameTimeStats& frameIntervals() const { return _intervals; }
    const FrameTimeStats& frameWork() const { return _work; }
    int64_t framesPresented() const { return _presented; }
    // The statistics as one JSON object (seconds).
    std::string frameStatsJson() const;
    // The last frame's draws as text (RenderContext::writeLastFrame).
    std::string lastFrameDraws() const;

    // Window points (origin top-left) to drawn pixels (origin bottom-left), for a window of
    // `window` points whose drawable has `drawable` pixels.
    static glm::vec2 pointToPixels(glm::vec2 point, glm::ivec2 window, glm::ivec2 drawable);

private:
    SdlBackend() = default;
    void handle(const SDL_Event& e, InputState& input, std::vector<AppSignal>& signals);
    glm::vec2 windowToPixels(float x, float y) const;
    int fingerSlot(int64_t sdlFinger, bool create);
    double now() const;

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderContext> _context;
    TouchTracker _tracker;
    std::map<int64_t, int> _fingerIds;  // SDL finger id -> our finger id
    FramePacer _pacer{60.0};
    FrameTimeStats _intervals, _work;
    int64_t _presented = 0;
    uint64_t _lastFrameCounter = 0;
    double _frameStart = -1;
    double _renderEnd = -1;  // the last render step's end, after its wait
    double _firstStart = -1;                      // the first frame's start
    double _settledMax = 0, _settledMaxAt = 0;    // the worst interval after the first second, and when
    // Where a frame's time went: from its start to drawing (input, the game's update), the
    // render context's costs, presenting, waiting for the next frame's time, and what ran after
    // the render step (offscreen renderers, render hooks, destruction); kept for the last frame
    // and the worst one.
    struct FrameParts {
        double update = 0, paint = 0, upload = 0, play = 0, present = 0, wait = 0, after = 0;
        int painted = 0, uploaded = 0;
    };
    FrameParts _lastParts, _settledMaxParts;
    bool _minimized = false;
    bool _firstFrame = true;
    bool _presentPending = false;  // the window lost its picture (exposed): show the canvas again
    bool _vsync = false;
    bool _drewFrame = false;
    float _dpi = 160.0f;
    std::string _rendererName;
};

std::unique_ptr<Backend> makeSdlBackend(glm::ivec2 size);

}  // namespace vantrel
