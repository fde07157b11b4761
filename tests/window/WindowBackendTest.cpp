// The window backend's mapping of window events to app signals and of window points to drawn
// pixels, on SDL's dummy video driver (no display needed; events are pushed as SDL would send
// them).

#include <SDL.h>

#include <cstdlib>

#include <gtest/gtest.h>

#include "engine/render/SdlBackend.h"

using namespace vantrel;

namespace {
// Gives each test its own backend on a 270x480 window, plus one InputState that lives through all
// polls of that test, so what one poll leaves in it is what the next one starts from.
class WindowBackendTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before create, because SDL picks its video driver from this variable when
        // video starts.
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        std::string why;
        backend = SdlBackend::create({270, 480}, &why);
        // A fatal failure in SetUp skips the test body, so the tests may use backend without a
        // null check. TearDown still runs then, and resetting an empty pointer is harmless.
        ASSERT_TRUE(backend) << why;
    }
    void TearDown() override {
        backend.reset();
        unsetenv("SDL_VIDEODRIVER");
    }
    // Queues all the events before a single poll, so the result is what one frame would see, in
    // the order the events were pushed.
    std::vector<AppSignal> signalsFor(std::initializer_list<uint8_t> windowEvents) {
        for (uint8_t w : windowEvents) {
            SDL_Event e{};
            e.type = SDL_WINDOWEVENT;
            e.window.event = w;
            e.window.windowID = SDL_GetWindowID(backend->window());
            SDL_PushEvent(&e);
        }
        std::vector<AppSignal> out;
        backend->pollInput(input, out);
        return out;
    }
    std::unique_ptr<SdlBackend> backend;
    InputState input;
};
}  // namespace

TEST_F(WindowBackendTest, MinimiseIsPauseFocusIsFocusClosingQuits) {
    using S = AppSignal;
    struct Case {
        const char* what;
        std::initializer_list<uint8_t> events;
        std::vector<AppSignal> signals;
    };
    // The order of the cases matters, since they share one backend. "restored" yields Resumed only
    // because "minimised" paused it just before; the next restore finds no pause to end and yields
    // nothing.
    const Case cases[] = {
        {"focus lost alone", {SDL_WINDOWEVENT_FOCUS_LOST}, {S::FocusLost}},
        {"focus back", {SDL_WINDOWEVENT_FOCUS_GAINED}, {S::FocusGained}},
        {"minimised", {SDL_WINDOWEVENT_FOCUS_LOST, SDL_WINDOWEVENT_MINIMIZED}, {S::FocusLost, S::Paused}},
        {"restored", {SDL_WINDOWEVENT_RESTORED, SDL_WINDOWEVENT_FOCUS_GAINED}, {S::Resumed, S::FocusGained}},
        {"restored without having been minimised", {SDL_WINDOWEVENT_RESTORED}, {}},
        {"closed", {SDL_WINDOWEVENT_CLOSE}, {S::Quit}},
    };
    for (const Case& c : cases) EXPECT_EQ(signalsFor(c.events), c.signals) << c.what;

    // SDL's application-wide quit event, unlike the close event above, belongs to no window, yet
    // it must give the same single Quit.
    SDL_Event quit{};
    quit.type = SDL_QUIT;
    SDL_PushEvent(&quit);
    std::vector<AppSignal> out;
    backend->pollInput(input, out);
    EXPECT_EQ(out, std::vector<AppSignal>{AppSignal::Quit});
}

TEST_F(WindowBackendTest, PointerPositionsAreDrawnPixelsFromTheBottomLeft) {
    // Window points to drawable pixels: 1:1, and a high-DPI window with twice the pixels.
    EXPECT_EQ(SdlBackend::pointToPixels({10, 20}, {540, 960}, {540, 960}), glm::vec2(10, 940));
    // The y axis is flipped and then scaled: 960 - 20 = 940 points from the bottom, times 2 is
    // 1880 pixels.
    EXPECT_EQ(SdlBackend::pointToPixels({10, 20}, {540, 960}, {1080, 1920}), glm::vec2(20, 1880));
    // The top edge maps to the full height, 1200, not to 1199.
    EXPECT_EQ(SdlBackend::pointToPixels({0, 0}, {800, 600}, {1600, 1200}), glm::vec2(0, 1200));

    glm::ivec2 screen = backend->screenSize();
    SDL_Event e{};
    e.type = SDL_MOUSEBUTTONDOWN;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.x = 30;
    e.button.y = 40;
    SDL_PushEvent(&e);
    std::vector<AppSignal> out;
    backend->pollInput(input, out);
    EXPECT_TRUE(input.mouseDown[0]);
    EXPECT_EQ(input.mousePosition, glm::vec2(30, screen.y - 40)) << "the dummy window draws 1:1";
}

TEST_F(WindowBackendTest, AResizeChangesTheScreenSizeAtOnce) {
    EXPECT_EQ(backend->screenSize(), glm::ivec2(270, 480));
    // No event is pushed by hand here; one poll after the SDL call must be enough.
    SDL_SetWindowSize(backend->window(), 480, 270);
    std::vector<AppSignal> out;
    backend->pollInput(input, out);
    EXPECT_EQ(backend->screenSize(), glm::ivec2(480, 270));
}

TEST_F(WindowBackendTest, KeysAreFoundByWhereTheySitNotByWhatTheyType) {
    // Sends one key event, polls once and returns a copy of the keys that poll reported. Position
    // and typed character are separate arguments so that a case can make them disagree.
    auto press = [&](SDL_Scancode code, SDL_Keycode typed, bool repeat) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.windowID = SDL_GetWindowID(backend->window());
        e.key.keysym.scancode = code;
        e.key.keysym.sym = typed;
        e.key.repeat = repeat ? 1 : 0;
        SDL_PushEvent(&e);
        std::vector<AppSignal> out;
        backend->pollInput(input, out);
        return input.keysDown;
    };
    // The key left of 1 types "^" on a German layout; it is the backquote key all the same.
    EXPECT_EQ(press(SDL_SCANCODE_GRAVE, SDLK_CARET, false), std::vector<KeyCode>{KeyCode::BackQuote});
    EXPECT_TRUE(press(SDL_SCANCODE_GRAVE, SDLK_BACKQUOTE, true).empty()) << "a held key's repeats are no presses";
    EXPECT_TRUE(press(SDL_SCANCODE_A, SDLK_a, false).empty()) << "keys the game does not use";
    // Still the state left by the A press: an unused key is not listed, but it counts as some key
    // being down.
    EXPECT_TRUE(input.anyKeyDown);
    std::vector<AppSignal> out;
    backend->pollInput(input, out);
    EXPECT_TRUE(input.keysDown.empty()) << "a press lasts one frame";
}
