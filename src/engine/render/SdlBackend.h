#pragma once
// The window backend: a resizable portrait window drawn with SDL's renderer at up to 60 frames
// a second with vertical sync, fed by SDL's events.
//
//   std::unique_ptr<Backend> makeSdlBackend(glm::ivec2 size)
//       Opens the window (size in pixels, e.g. {540, 960} from --size) and returns the backend,
//       or null after logging why (no display, no video driver): the caller can run headless.
//
// Input: the mouse stands in for touch on desktop (left button = the pointer); real touch
// events, where the platform sends them, become touches (and Input::touchSupported() turns
// true). Positions are pixels of the drawn frame with the origin at the bottom-left.
// App signals: window focus gained/lost, minimised (paused) and restored (resumed), and the
// mobile background/foreground events; closing the window quits.

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/platform/Backend.h"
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
    // Draws the current scene again into a texture and reads it back.
    bool capture(std::vector<uint8_t>& rgba, glm::ivec2& size) override;

    bool vsync() const { return _vsync; }
    const std::string& rendererName() const { return _rendererName; }
    SDL_Window* window() const { return _window; }

private:
    SdlBackend() = default;
    void handle(const SDL_Event& e, InputState& input, std::vector<AppSignal>& signals);
    glm::vec2 windowToPixels(float x, float y) const;
    int fingerSlot(int64_t sdlFinger, bool create);

    SDL_Window* _window = nullptr;
    SDL_Renderer* _renderer = nullptr;
    std::unique_ptr<RenderContext> _context;
    TouchTracker _tracker;
    std::map<int64_t, int> _fingerIds;  // SDL finger id -> our finger id
    uint64_t _lastFrameCounter = 0;
    bool _minimized = false;
    bool _firstFrame = true;
    bool _vsync = false;
    bool _drewFrame = false;
    float _dpi = 160.0f;
    std::string _rendererName;
};

std::unique_ptr<Backend> makeSdlBackend(glm::ivec2 size);

}  // namespace vantrel
