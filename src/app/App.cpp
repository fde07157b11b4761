/*
 * Turns the command line into options and runs the process from them until the engine stops.
 * parseCommandLine fills an AppOptions, and runApp hands it on to wireBootServices, buildMainScene
 * and the test hooks. The order in runApp matters: the data folder is set before the preferences
 * load, the backend before the scene is built, and the services before the objects that use them.
 * After the frame loop the reports are written first, because the window they read belongs to the
 * engine, which is reset later. runApp itself returns 2 for an unusable data folder and 1 when an
 * output or a hook failed.
 */
#include "app/App.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include <CLI/CLI.hpp>

#include "BuildSettings.h"
#include "ads/AdsBoot.h"
#include "app/AppWindow.h"
#include "app/AudioSetup.h"
#include "app/Gallery.h"
#include "app/MainScene.h"
#include "app/TestHooks.h"
#include "art/Art.h"
#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/Engine.h"
#include "engine/base/Time.h"
#include "engine/paint/TextFont.h"
#include "engine/platform/Application.h"
#include "engine/platform/HttpDownload.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "engine/render/HeadlessBackend.h"
#include "engine/render/OffscreenRenderer.h"
#include "engine/render/RenderScreenshot.h"
#include "engine/render/SdlBackend.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "flow/GameSetup.h"
#include "flow/GameWiring.h"
#include "flow/Vantrel.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeDataLoader.h"
#include "gamedata/TypeRow.h"
#include "gamedata/TypeSelect.h"
#include "online/Gateway.h"
#include "online/Url.h"
#include "screens/console/ConsoleToggle.h"
#include "screens/doubler/UIDoubler.h"
#include "screens/main/UIMain.h"
#include "screens/privacy/PrivacyPanel.h"
#include "screens/promo/UICrossPromo.h"
#include "screens/rating/RatingsPanel.h"
#include "screens/shop/UIShop.h"

namespace vantrel {

// CLI11 writes given values straight into `out`, so a field whose option is absent keeps the
// default it came with. Limits that CLI11 can express hang on the options; the rest are checked
// after the parse, when `out` may already hold a refused value, so it is not for use once a code
// comes back.
std::optional<int> parseCommandLine(int argc, char** argv, AppOptions& out) {
    CLI::App cli{"Vantrel — an idle merge game"};
    cli.add_flag("--headless", out.headless, "Run without a window (a fixed 60 fps simulated clock)");
    // The check admits 0 and up, so -1 can only mean "not given". That keeps `--seconds 0`, which
    // quits after the first frame, apart from a run without a limit.
    double seconds = -1;
    cli.add_option("--seconds", seconds, "Run this many seconds of game time, then quit as a closing app does")
        ->check(CLI::NonNegativeNumber);
    cli.add_option("--data-dir", out.dataDir, "Folder for saves, caches and preferences");
    std::string size;
    // The option is kept so that its count tells later whether a size was given; without one,
    // out.size keeps its default and the text is not parsed.
    CLI::Option* sizeOption = cli.add_option("--size", size, "Window size as WIDTHxHEIGHT (default 540x960)");
    cli.add_flag("--gallery", out.gallery, "Show every piece of art and every widget on one screen");
    cli.add_option("--screenshot", out.screenshot, "Write a PNG of the frame at --at seconds");
    cli.add_option("--at", out.screenshotAt, "Game time of the screenshot and the scene dump in seconds")
        ->check(CLI::NonNegativeNumber);
    CLI::Option* dump = cli.add_option("--dump-scene", out.dumpScene,
                   "Write the active objects (path, name, screen rectangle [x, y, w, h] in window pixels from "
                   "the top left, text; for a text also textRect, where its lines sit, and fits) as a "
                   "JSON array at --at seconds");
    cli.add_option("--dump-every", out.dumpEvery,
                   "After the first scene dump, write it again every this many seconds (game time, going on "
                   "under an ad), so a script outside the game can follow the running game")
        ->check(CLI::PositiveNumber)
        ->needs(dump);
    cli.add_option("--input", out.input,
                   "Feed timed pointer events from a JSON array [{\"at\": SECONDS, \"kind\": \"down\"|\"move\"|\"up\", "
                   "\"x\": PX, \"y\": PX}] (window pixels from the top left) as the mouse's left button");
    cli.add_option("--ads", out.ads,
                   "Ad service: \"house\" shows the studio's own promotions (the default on the desktop), "
                   "\"none\" runs as a device without ads (every ad succeeds at once)")
        ->check(CLI::IsMember({"house", "none"}));
    cli.add_option("--frame-stats", out.frameStats,
                   "At exit, write the window's frame times (JSON: p50/p99 of frame intervals and work)");
    cli.add_option("--record-draws", out.recordDraws,
                   "At exit, write the window's last frame's draws as text (see bench/floor_window --draws)");
    CLI::Option* endpoint = cli.add_option("--endpoint", out.endpoint, "Gateway URL (ws:// or wss://)");
    cli.add_option("--ca-file", out.caFile,
                   "Also trust this CA (PEM) for a wss gateway, e.g. a development server's own; "
                   "certificates and host names are always verified");
    cli.add_flag("--skip-tutorial", out.skipTutorial,
                 "On a first start, mark the guided tutorial as seen without playing it (tests, scripts)");
    cli.add_option("--time-zone", out.timeZone,
                   "Run as if the device were set to this time zone (\"Europe/Berlin\"); a name the system's "
                   "zone data lacks counts as a zone the device cannot name");
    cli.add_option("--language", out.language,
                   "Run as if the device were set to this language (\"de\", \"ja\", \"zh-TW\", \"pt-BR\")");
    // Every argument the game cannot use stops it with the usage code and one line naming it.
    auto refuse = [](const std::string& why) {
        // Parser messages can span several lines; joining them keeps the report to one line for
        // scripts that read stderr.
        std::string line = why;
        std::replace(line.begin(), line.end(), '\n', ' ');
        std::cerr << "vantrel: " << line << "\n";
        return 2;
    };
    try {
        cli.parse(argc, argv);
    } catch (const CLI::Success& e) {  // --help
        // CLI::Success derives from CLI::ParseError, so this handler has to stand before the
        // other, or asking for help would be refused as an error. exit prints the help and returns
        // 0.
        return cli.exit(e);
    } catch (const CLI::ParseError& e) {
        return refuse(e.what());
    }
    if (seconds >= 0) out.seconds = seconds;
    // Asked by count and not by content, so that an empty address given on purpose is checked as
    // well.
    if (endpoint->count() > 0) {
        auto url = Url::parse(out.endpoint);
        if (!url || (url->scheme != "ws" && url->scheme != "wss"))
            return refuse("--endpoint must be a ws:// or wss:// URL, not \"" + out.endpoint + "\"");
    }
    if (!out.language.empty() && !Localization::IsKnownLanguage(out.language))
        return refuse("--language " + out.language + " is not a language code the game knows");
    if (sizeOption->count() > 0) {
        int w = 0, h = 0;
        char x = 0, rest = 0;
        // The fourth field catches trailing text: "540x960" fills three fields and passes,
        // "540x960p" fills four and "540" fills one, and both are refused. The bounds are tested
        // last, since w and h mean something only after three fields were read.
        if (std::sscanf(size.c_str(), "%d%c%d%c", &w, &x, &h, &rest) != 3 || (x != 'x' && x != 'X') || w < 64 ||
            h < 64 || w > 8192 || h > 8192)
            return refuse("--size must be WIDTHxHEIGHT with each from 64 to 8192 (like 540x960), not \"" + size + "\"");
        out.size = {w, h};
    }
    return std::nullopt;
}

namespace {
// Game data names pictures by path, and translated texts sit in the interface's text elements.
void wirePresentation() {
    TypeRow::SetImageLoader([](const std::string& path) { return SpriteLibrary::load(path); });
    // The first function reads a text and the second writes it. An object without a Text component
    // yields nothing on reading and is left alone on writing.
    Localization::SetTextAccess({
        [](GameObject& obj) -> std::optional<std::string> {
            if (auto* text = obj.getComponent<Text>()) return text->text;
            return std::nullopt;
        },
        [](GameObject& obj, const std::string& value) {
            if (auto* text = obj.getComponent<Text>()) text->text = value;
        },
    });
}
}  // namespace

// Overrides come before their readers: the language is set before Localization::Language() picks
// the Han forms, and the gateway is configured before its endpoint becomes the video player's
// server base.
void wireBootServices(const AppOptions& options) {
    wirePresentation();
    if (!options.timeZone.empty()) SystemInfo::useTimeZone(options.timeZone);
    if (!options.language.empty()) SystemInfo::overrideLanguage(options.language);
    // Han characters take the forms of the language they are read in.
    TextFont::preferHanForms(Localization::Language());
    // One of the two options is enough to configure the gateway; the other is then passed on
    // empty.
    if (!options.endpoint.empty() || !options.caFile.empty())
        Gateway::Configure(options.endpoint, TlsOptions{options.caFile});
    wireOnlineBoot();
    wireRemoteAudio();
    // Promotion videos named by a server path ("/video/promo.webm") come from the same server.
    VideoPlayer::SetServerBase(Gateway::Endpoint());
    // An ads value that parseAdsMode does not know falls back to the house ads.
    wireAds(parseAdsMode(options.ads).value_or(AdsMode::House));
}

void buildMainScene(const AppOptions& options) {
    Scene& scene = Engine::instance().scene();
    // Comes before both branches below, since the gallery lists the registered templates and the
    // game draws with the same art.
    registerArt();
#if VANTREL_DEV_TOOLS
    installDevConsole(scene);  // first, so that the console also shows how the game started
#endif
    buildAudioPlayers(scene);
    // The gallery needs the art and the sound players but no hub, so it leaves before any screen,
    // hook or Game component is made.
    if (options.gallery) {
        buildGallery(scene);
        return;
    }
    MainSceneObjects presentation = buildMainScenePresentation(scene);
    // The background is game data: the `backgrounds` row named by the setting DefaultBackground.
    Ref<SpriteRenderer> background(presentation.background);
    TypeDataLoader::OnTypeDataLoaded().add([background] {
        // The type data can arrive after the background object is gone; the Ref then tests false
        // and the handler does nothing.
        if (!background) return;
        TypeRowPtr row = TypeSelect::Select("backgrounds", Value(Settings::DefaultBackground));
        // With no such row, or no picture in it, the sprite set by the presentation stays.
        if (SpritePtr picture = row ? row->getImage("flat") : nullptr) background->sprite = picture;
    });
    UIMain::Register();
    UIDoubler::Register();
    UIShop::Register();
    PrivacyPanel::Register();
    RatingsPanel::Register();
    UICrossPromo::Register();
    // Every hook the game fills, before the hub starts the boot that asks them.
    wireGame(!options.skipTutorial);
    GameObject* root = scene.createObject("Game");
    root->addComponent<Game>();
    addGameFlow(*root, presentation.background);
    addMainMusicContext(*root);
}

int runApp(const AppOptions& options) {
    TestHooks hooks(options);
    // The hooks may end the run here, before the data folder is touched or a window opens.
    if (auto stop = hooks.prepare()) return *stop;
    std::string dir = options.dataDir.empty() ? Application::defaultDataPath() : options.dataDir;
    std::string error;
    if (!Application::setPersistentDataPath(dir, &error)) {
        std::cerr << "vantrel: cannot use the data folder " << dir << ": " << error << "\n";
        return 2;
    }
    // The folder has to be set by now, as the preferences live in it.
    PlayerPrefs::load();

    Engine& engine = Engine::instance();
    // A copy, because a window that fails to open turns the run headless too. The code below must
    // ask this variable and not options.headless.
    bool headless = options.headless;
    if (!headless) {
        if (auto window = makeSdlBackend(options.size)) {
            engine.setBackend(std::move(window));
        } else {
            Debug::logWarning("No window could be opened; running headless");
            headless = true;
        }
    }
    // Held until runApp returns; stays null in a windowed run and in a headless run without a
    // screenshot.
    std::shared_ptr<OffscreenRenderer> offscreen;
    if (headless) {
        engine.setBackend(std::make_unique<HeadlessBackend>(options.size));
        // Headless frames are only drawn when a picture of them is wanted.
        if (!options.screenshot.empty()) offscreen = OffscreenRenderer::attach();
    }

    wireBootServices(options);
    buildMainScene(options);
    hooks.start();

    // Starts out true when no screenshot is wanted, so the loop skips that block from the first
    // frame.
    bool shot = options.screenshot.empty();
    int exitCode = 0;
    while (engine.step()) {
        // The tolerance absorbs rounding in the summed frame times: sixty steps of 1/60 can add up
        // to slightly less than 1, and `--at 1` should still take that frame rather than the next.
        if (!shot && Time::unscaledTime() >= options.screenshotAt - 1e-9) {
            shot = true;
            if (saveScreenshot(options.screenshot)) {
                Debug::log("Screenshot written to " + options.screenshot);
            } else {
                std::cerr << "vantrel: could not write the screenshot " << options.screenshot << "\n";
                exitCode = 1;
            }
            // A headless run made for its picture ends with it.
            if (headless && !options.seconds) engine.requestQuit();
        }
        // A failed hook marks the exit code, but the loop goes on.
        if (!hooks.afterFrame(headless)) exitCode = 1;
        if (options.seconds && Time::unscaledTime() >= *options.seconds - 1e-9) engine.requestQuit();
    }
    if (!hooks.finish()) exitCode = 1;
    // Both reports find the window through the engine's backend, so they have to run before
    // Engine::reset().
    if (!options.frameStats.empty() && !writeFrameStats(options.frameStats)) exitCode = 1;
    if (!options.recordDraws.empty() && !writeFrameDraws(options.recordDraws)) exitCode = 1;
    // The last frame destroyed the gateway's object, which queued "SessionEnd" and the close;
    // wait (briefly) for both to leave before the process ends.
    Gateway::Reset();
    // Tear the scene down while the services it uses still exist, not in static destruction.
    Engine::reset();
    HttpDownload::shutdown();
    return exitCode;
}

}  // namespace vantrel
