/*
 * Shows one promotion full screen and reports a single outcome through its callback. Open stores
 * the callback and the length, then build creates the widgets; from there update advances
 * _elapsed, which drives the fade, the progress bar, the seconds and the swap of Skip for Close.
 * Taps on those two buttons end in finish, while destruction from elsewhere ends in onDestroy, and
 * _done lets just the first of them report.
 */
#include "ads/HouseAdOverlay.h"

#include <algorithm>
#include <cmath>

#include "ads/HouseAdWidgets.h"
#include "engine/base/Time.h"
#include "engine/platform/Application.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UISprites.h"
#include "engine/video/VideoPlayer.h"
#include "gamedata/Localization.h"

namespace vantrel {

namespace W = HouseAdWidgets;

namespace {
constexpr int kOrder = 32000;  // over every popup of the game
constexpr float kPopIn = 0.3f;
const Color kInk = Colors::hex(0x1B2A4A);
const Color kGreen = Colors::hex(0x43C463);
}  // namespace

HouseAdOverlay* HouseAdOverlay::Open(const HousePromo& promo, float seconds, bool rewarded, Closed onClosed) {
    GameObject* root = W::rootCanvas("HouseAd", kOrder);
    auto* overlay = root->addComponent<HouseAdOverlay>();
    overlay->_onClosed = std::move(onClosed);
    // At least half a second, because update divides by _seconds and a length of zero would end
    // the countdown at once.
    overlay->_seconds = std::max(seconds, 0.5f);
    overlay->build(promo, rewarded);
    return overlay;
}

void HouseAdOverlay::build(const HousePromo& promo, bool rewarded) {
    _promo = promo;
    _rewarded = rewarded;
    Transform* root = &transform();
    _group = gameObject().addComponent<CanvasGroup>();
    _group->alpha = 0;
    // The backdrop takes every touch: nothing reaches the game while the ad shows.
    W::stretchedImage(root, "Backdrop", Colors::withAlpha(Colors::hex(0x0B1630), 0.94f));

    RectTransform* card = W::element(root, "Card", {0.5f, 0.5f}, {0.5f, 0.5f}, {0, 40}, {920, 1220});
    _card = &card->gameObject();
    Image* panel = card->gameObject().addComponent<Image>();
    panel->sprite = UISprites::shadowedPanel(48, 18);
    panel->type = Image::Type::Sliced;
    // Touches on the panel fall through to the backdrop.
    panel->raycastTarget = false;
    Transform* c = &card->gameObject().transform();
    buildPoster(c, promo);
    W::label(c, "GameName", promo.gameName, 78, kInk, {0.5f, 0.5f}, {0, -120}, {860, 100});
    W::label(c, "Tagline", Localization::Get("crosspromo.tagline"), 40, Colors::hex(0x6B7A99), {0.5f, 0.5f}, {0, -200},
             {860, 60});
    W::label(c, "Stars", "\u2605\u2605\u2605\u2605\u2605  " + Localization::Get("crosspromo.free_to_play"), 38, Colors::hex(0xF2A81D), {0.5f, 0.5f},
             {0, -262}, {860, 56});
    W::button(c, "Install", Localization::Get("crosspromo.get_free"), UISprites::pill(), kGreen, Colors::white, 52, {0.5f, 0.0f}, {0, 170},
              {560, 128}, [this] { tapInstall(); });
    // The progress of the countdown along the card's foot.
    W::image(c, "ProgressTrack", {0.5f, 0.0f}, {0, 62}, {760, 14}, nullptr, Colors::hex(0xE3E8F2));
    _progress = W::image(c, "Progress", {0.5f, 0.0f}, {0, 62}, {760, 14}, nullptr, kGreen);
    _progress->type = Image::Type::Filled;
    _progress->fillAmount = 0;

    W::image(root, "AdBadge", {0.0f, 1.0f}, {110, -90}, {120, 64}, UISprites::pill(), Colors::hex(0xFFD54F));
    W::label(root, "AdBadgeText", Localization::Get("crosspromo.ad"), 38, kInk, {0.0f, 1.0f}, {110, -90}, {120, 64});

    Button* skip = W::button(root, "Skip", Localization::Get("crosspromo.skip") + "  \u25B8", UISprites::pill(), Colors::withAlpha(Colors::white, 0.18f),
                             Colors::white, 44, {0.5f, 0.0f}, {0, 150}, {320, 110}, [this] { tapSkip(); });
    _skip = &skip->gameObject();
    RectTransform* timer = W::element(root, "Countdown", {1, 1}, {1, 1}, {-110, -90}, {124, 124});
    _timer = &timer->gameObject();
    Image* ring = timer->gameObject().addComponent<Image>();
    ring->sprite = UISprites::circle();
    ring->color = Colors::withAlpha(Colors::white, 0.2f);
    ring->raycastTarget = false;
    _countdown = W::label(&timer->gameObject().transform(), "Seconds", "", 58, Colors::white, {0.5f, 0.5f}, {0, 0},
                          {124, 124});
    Button* close = W::button(root, "Close", "\u2715", UISprites::circle(), Colors::white, kInk, 62, {1, 1},
                              {-110, -90}, {124, 124}, [this] { tapClose(); });
    _close = &close->gameObject();
    // Close has the same place and size as the countdown ring, so it stays hidden until
    // showFinished swaps the two.
    _close->setActive(false);
    _hint = W::label(root, "Hint", Localization::Get(rewarded ? "crosspromo.watch_to_end" : "crosspromo.continues_soon"),
                     40, Colors::withAlpha(Colors::white, 0.85f), {0.5f, 0.0f}, {0, 270}, {1000, 60});
    // Runs one step now, so the seconds, the hint and the pop-in are set before the overlay is
    // first drawn.
    update();
}

void HouseAdOverlay::buildPoster(Transform* card, const HousePromo& promo) {
    SpritePtr poster = HousePromos::Poster(promo);
    // The promotion's video over a dark frame, letterboxed; until its first frame, and for good
    // when it cannot be had, the poster (which fills the frame) shows instead.
    W::image(card, "PosterFrame", {0.5f, 1.0f}, {0, -340}, {840, 588}, UISprites::roundedPanel(28), kInk);
    Image* picture = W::image(card, "Poster", {0.5f, 1.0f}, {0, -340}, {840, 588}, poster, Colors::white);
    picture->type = Image::Type::Simple;
    // The frame's 840 x 588 is 1.05 times the poster's 800 x 560, so the poster fills it exactly;
    // a video of another shape gets bars instead of being stretched.
    picture->preserveAspect = true;
    if (!HousePromos::AcceptedVideoSource(promo.videoUrl)) return;
    auto* video = picture->gameObject().addComponent<VideoPlayer>();
    video->setStillPicture(poster);
    video->useUnscaledTime = true;  // the game's clock stands still under the ad
    video->setUrl(promo.videoUrl);
    video->play();
    _video = video;
}

// Clamped, since the last frame usually overshoots the end.
float HouseAdOverlay::remaining() const { return std::max(0.0f, _seconds - _elapsed); }

void HouseAdOverlay::update() {
    if (_done) return;
    _elapsed += Time::unscaledDeltaTime();
    // Pop in: fade and a slight grow, eased out.
    float t = std::min(1.0f, _elapsed / kPopIn);
    // A cubic ease-out: halfway, at 0.15 s, t is 0.5 and ease is 0.875, so the card is already at
    // 0.99 of its full size.
    float ease = 1 - (1 - t) * (1 - t) * (1 - t);
    if (_group) _group->alpha = ease;
    if (_card) _card->transform().setLocalScale(glm::vec3(0.92f + 0.08f * ease));
    if (_progress) _progress->fillAmount = std::min(1.0f, _elapsed / _seconds);
    if (countdownOver()) {
        showFinished();
        return;
    }
    // Rounded up, so 4.2 seconds left reads 5. Zero is not shown, because the finished branch
    // above returns first.
    int secs = static_cast<int>(std::ceil(remaining()));
    // _shownSeconds starts at -1, so the first pass writes the text; later ones touch it just when
    // the number changes.
    if (secs != _shownSeconds && _countdown) {
        _shownSeconds = secs;
        _countdown->text = std::to_string(secs);
    }
}

void HouseAdOverlay::showFinished() {
    // update comes here on every frame after the end until the ad closes, so the swap is guarded
    // to happen once.
    if (_finishedShown) return;
    _finishedShown = true;
    if (_skip) _skip->setActive(false);
    if (_timer) _timer->setActive(false);
    if (_close) _close->setActive(true);
    if (_hint) _hint->text = Localization::Get(_rewarded ? "crosspromo.reward_earned" : "crosspromo.close_to_play");
}

void HouseAdOverlay::tapSkip() {
    // Tests the clock and not the button's visibility, so a call that arrives after the end cannot
    // turn a finished ad into a skipped one.
    if (!countdownOver()) finish(AdShowResult::Skipped);
}

void HouseAdOverlay::tapClose() {
    if (countdownOver()) finish(AdShowResult::Finished);
}

void HouseAdOverlay::tapInstall() {
    // Opening the store neither closes the ad nor decides its outcome; the countdown goes on.
    if (!_promo.link.empty()) Application::openURL(_promo.link);
}

void HouseAdOverlay::finish(AdShowResult result) {
    if (_done) return;
    // Set before destroy, so that onDestroy finds the ad settled and does not report Failed on top
    // of this result.
    _done = true;
    scene().destroy(&gameObject());
    // Taken out of the member first, so the callback is held by this call while it runs and cannot
    // be run again.
    Closed closed = std::move(_onClosed);
    _onClosed = nullptr;
    if (closed) closed(result);
}

// Covers an overlay that goes away without a tap, for example with its scene. The caller still
// gets its callback, which HouseAdService needs to set the game's clock going again.
void HouseAdOverlay::onDestroy() {
    if (_done) return;
    _done = true;
    Closed closed = std::move(_onClosed);
    _onClosed = nullptr;
    if (closed) closed(AdShowResult::Failed);
}

}  // namespace vantrel
