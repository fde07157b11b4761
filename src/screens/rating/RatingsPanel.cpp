/*
 * Asks the player for a star rating and remembers the answer in the default row of the player's
 * record. Prompt runs the eligibility checks and either opens the panel or lets the caller
 * continue at once. Each accepted tap stores the answer with its time, logs an event and closes
 * the panel, which then runs the caller's callback. The stored pair is what the next eligibility
 * check reads.
 */
#include "screens/rating/RatingsPanel.h"

#include <string>

#include "art/ArtPaths.h"
#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/anim/Tweens.h"
#include "engine/base/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "online/BigData.h"
#include "screens/shop/UIShop.h"
#include "store/User.h"
#include "store/ZorvaneRow.h"
#include "ui/SceneHelpers.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

namespace {

constexpr const char* kStateColumn = "rating_state";
constexpr const char* kTimeColumn = "rating_time";

// A cell of the save that does not read as its type counts as missing, after one log line:
// a damaged save must not stop the shop from closing.
template <class T>
T readCell(const ZorvaneRow& row, const char* column) {
    try {
        return row.get<T>(column);
    } catch (const ValueConversionError& e) {
        Debug::logError(std::string("RatingsPanel: ") + column + " is unreadable: " + e.what());
        return T{};
    }
}

// A rating of any kind or a refusal ends the asking for good, while a state with no case of its
// own permits it.
bool answerAllows(int32_t state, double answeredAt) {
    switch (state) {
        case RatingsPanel::Rated:
        case RatingsPanel::RatedFive:
        case RatingsPanel::Declined: return false;
        // With a sleep of 100, "later" answered at 1000 blocks the prompt until the clock reaches
        // 1100.
        case RatingsPanel::Later: return answeredAt <= Helpers::UnixSystemTime() - Settings::RatingLaterSleep;
        default: return true;
    }
}

}  // namespace

void RatingsPanel::Register() {
    registerLayout();
}

// All conditions must hold: a player record, an answer that permits asking, enough time since
// startup and an affordable requirement. A requirement that yields no object counts as not met.
bool RatingsPanel::Eligible() {
    User* me = Game::Me();
    ZorvaneRowPtr row = me ? me->defaultRow() : nullptr;
    if (!row) return false;
    if (!answerAllows(readCell<int32_t>(*row, kStateColumn), readCell<double>(*row, kTimeColumn))) return false;
    if (Time::realtimeSinceStartup() < Settings::RatingSessionDelay) return false;
    ZorvaneMLPtr required = ZorvaneML::Make(Settings::RatingMLReq, me);
    return required && required->canAfford();
}

void RatingsPanel::Prompt(std::function<void()> callback) {
    if (Eligible()) {
        // The result can be ignored because Make runs the callback itself when it cannot open a
        // panel.
        Make(std::move(callback));
        return;
    }
    if (callback) callback();
}

RatingsPanel* RatingsPanel::Make(std::function<void()> callback) {
    GameObject* g = Helpers::Create(kTemplate);
    RatingsPanel* panel = g ? g->getComponent<RatingsPanel>() : nullptr;
    if (!panel) {
        // Without its template the panel cannot ask; whoever waits on it goes on.
        if (callback) callback();
        return nullptr;
    }
    panel->make(std::move(callback));
    return panel;
}

// Buttons are looked up by their path below this object, so renaming or moving one in the layout
// must be matched here. A path that leads to no Button is skipped without a log line.
void RatingsPanel::awake() {
    auto wire = [this](const std::string& path, void (RatingsPanel::*tap)()) {
        Transform* t = transform().find(path);
        if (auto* button = t ? t->gameObject().getComponent<Button>() : nullptr)
            button->onClick += [this, tap] { (this->*tap)(); };
    };
    wire("Panel/Stars/Star1", &RatingsPanel::tapRate1);
    wire("Panel/Stars/Star2", &RatingsPanel::tapRate2);
    wire("Panel/Stars/Star3", &RatingsPanel::tapRate3);
    wire("Panel/Stars/Star4", &RatingsPanel::tapRate4);
    wire("Panel/Stars/Star5", &RatingsPanel::tapRate5);
    wire("Panel/ButtonLater", &RatingsPanel::tapLater);
    wire("Panel/ButtonNoThanks", &RatingsPanel::tapNoThanks);
}

void RatingsPanel::make(std::function<void()> callback) {
    _callback = std::move(callback);
    if (SpritePtr icon = Helpers::ResourceLoad<Sprite>(ArtPaths::kAppIcon); icon && _appIcon) _appIcon->sprite = icon;
    BigData::LogEvent("RatingPrompted");
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::TopMost);
    if (_title) _title->text = Localization::Get("rating.title");
    // The card pops in.
    if (Transform* card = transform().find("Panel")) {
        card->setLocalScale(glm::vec3(0.6f));
        // OutBack carries the scale slightly past 1 before it settles there.
        Tweens::scale(*card, 1.0f, 0.3f)->setEase(Ease::OutBack);
    }
}

// State and time are written together because the "later" check needs both. Without a player
// record nothing is stored, yet the tap handlers still log and close.
void RatingsPanel::setState(State state) {
    User* me = Game::Me();
    ZorvaneRowPtr row = me ? me->defaultRow() : nullptr;
    if (!row) return;
    row->set(kStateColumn, static_cast<int32_t>(state));
    row->set(kTimeColumn, Helpers::UnixSystemTime());
}

void RatingsPanel::rate(int stars) {
    if (_closing) return;
    // Both values stop further prompts; only five stars also opens the store page.
    setState(stars == 5 ? RatedFive : Rated);
    BigData::LogEvent("RatingMade", Value{{"rating", stars}});
    if (stars == 5) Helpers::OpenAppStore();
    close();
}

void RatingsPanel::tapLater() {
    if (_closing) return;
    setState(Later);
    BigData::LogEvent("RatingLater");
    close();
}

void RatingsPanel::tapNoThanks() {
    if (_closing) return;
    setState(Declined);
    BigData::LogEvent("RatingDecline");
    close();
}

void RatingsPanel::close() {
    // One answer per panel: a second tap in the same frame, before the object is gone, is no answer.
    _closing = true;
    scene().destroy(&gameObject());
    // The callback is moved into a local first, so it stays valid during the call whatever becomes
    // of the panel. It runs last, when the answer is already stored and the panel's removal
    // requested.
    if (auto callback = std::move(_callback)) callback();
}

}  // namespace vantrel
