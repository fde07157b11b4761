#include "screens/promo/UICrossPromo.h"

#include <algorithm>

#include "ads/HousePromos.h"
#include "engine/base/Time.h"
#include "engine/platform/Log.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Transform.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/video/VideoPlayer.h"
#include "online/BigData.h"
#include "screens/main/UIMain.h"
#include "screens/promo/CrossPromoPick.h"
#include "ui/Widgets.h"

namespace vantrel {

namespace {

void placeUnder(GameObject& element, GameObject* parent) {
    // Nothing moves when the parent already matches; false keeps the element's local placement,
    // which showVideo() then resets.
    if (!parent || element.transform().parent() == &parent->transform()) return;
    element.transform().setParent(&parent->transform(), false);
}

std::string text(const TypeRow& row, const std::string& column) { return row.getOrDefault<std::string>(column, ""); }

}  // namespace

void UICrossPromo::Register() {
    Resources::registerTemplate(kTemplatePath, buildUICrossPromoLayout);
}

UICrossPromo* UICrossPromo::Make(Transform* parent) {
    GameObject* go = Resources::instantiate(kTemplatePath, parent);
    if (!go) return nullptr;
    if (RectTransform* rt = go->rectTransform()) Widgets::fill(rt);
    return go->getComponent<UICrossPromo>();
}

std::string UICrossPromo::StoreLink(const TypeRow& ad, RuntimePlatform platform) {
    return text(ad, platform == RuntimePlatform::Android ? "android_link" : "ios_link");
}

void UICrossPromo::awake() {
    MonoStateMachine::awake();
    toState<StateLoading>();
}

void UICrossPromo::onEnable() {
    // Shown again (the settings card opened). Right after creation this finds the video
    // already preparing, which a second prepare leaves alone.
    if (auto playing = std::dynamic_pointer_cast<StatePlaying>(state())) {
        if (_videoPlayer) _videoPlayer->play();
    } else if (auto loading = std::dynamic_pointer_cast<StateLoading>(state())) {
        loading->prepareAgain();
    }
}

void UICrossPromo::tapPlay() {
    if (!_ad) return;
    logAdEvent("CrossPromoTap");
    // The opener takes https links only; anything else in the game data is refused and logged.
    Application::openURL(StoreLink(*_ad, Application::platform()));
}

void UICrossPromo::logAdEvent(const std::string& eventName) const {
    // Needs a chosen promotion: _ad is read unchecked here, so tapPlay() tests it first. Missing
    // columns are logged as empty strings.
    Value fields = Value::object();
    fields["ad"] = _ad->id();
    fields["product"] = text(*_ad, "product");
    fields["creative"] = text(*_ad, "creative_id");
    BigData::LogEvent(eventName, std::move(fields));
}

void UICrossPromo::parkVideo() {
    if (_videoPlayer) placeUnder(_videoPlayer->gameObject(), _hiddenContainer.get());
}

void UICrossPromo::showVideo() {
    if (!_videoPlayer) return;
    GameObject& element = _videoPlayer->gameObject();
    placeUnder(element, _container.get());
    element.transform().setLocalScale(glm::vec3(1.0f));
    // The move kept the old local placement, so anchors on the parent's corners and a zero
    // sizeDelta make the element exactly as large as the container.
    if (RectTransform* rt = element.rectTransform()) {
        rt->anchorMin = {0, 0};
        rt->anchorMax = {1, 1};
        rt->anchoredPosition = {0, 0};
        rt->sizeDelta = {0, 0};
    }
}

void UICrossPromo::showLoading(bool loading) {
    if (_loading) _loading->setActive(loading);
}

void UICrossPromo::showPoster() {
    showLoading(false);
    if (_text && _ad) _text->text = text(*_ad, "game_name");
    VideoPlayer* player = _videoPlayer.get();
    if (!player) return;
    if (Image* image = player->targetImage()) image->sprite = player->stillPicture();
    showVideo();
}

void UICrossPromo::showNothing(bool nothing) {
    if (!_group) return;
    _group->alpha = nothing ? 0.0f : 1.0f;
    _group->interactable = !nothing;
    _group->blocksRaycasts = !nothing;
}

// --- StateLoading ---------------------------------------------------------------------------

void UICrossPromo::StateLoading::enter() {
    MonoState::enter();
    m->parkVideo();
    m->_ad = CrossPromoPick::Pick();
    m->showNothing(!m->_ad);
    // The name shows with the video or the poster, never under an empty frame.
    if (m->_text) m->_text->text = "";
    m->showLoading(false);
    if (!m->_ad) return;
    const TypeRow& ad = *m->_ad;
    VideoPlayer* player = m->_videoPlayer.get();
    if (!player) return;
    player->setStillPicture(HousePromos::Poster({text(ad, "product"), text(ad, "game_name")}));
    std::string url = text(ad, "video_url");
    if (!HousePromos::AcceptedVideoSource(url)) {
        Debug::logWarning("Cross promotion " + ad.idText() + ": refusing the video address \"" + url + "\"");
        _poster = true;
        m->showPoster();
        return;
    }
    m->showLoading(true);
    _preparedHandle = player->prepareCompleted.add(guarded([this] { prepared(); }));
    _failedHandle = player->onFailed.add([self = shared_from_this(), this](const std::string&) {
        if (!self->exited()) failed();
    });
    player->setUrl(url);
    player->prepare();
    if (player->isPrepared()) prepared();
    else if (player->failed()) failed();
}

void UICrossPromo::StateLoading::exit() {
    MonoState::exit();
    if (VideoPlayer* player = m ? m->_videoPlayer.get() : nullptr) {
        player->prepareCompleted.remove(_preparedHandle);
        player->onFailed.remove(_failedHandle);
    }
}

void UICrossPromo::StateLoading::onFrame() {
    // Counted while the panel is on screen (a hidden panel does not update).
    if (_poster || !m->_ad) return;
    _waited += Time::deltaTime();
    if (_waited < kVideoWait) return;
    Debug::log("Cross promotion " + m->_ad->idText() + ": no video after " + std::to_string(int(kVideoWait)) +
               " s; showing the poster");
    _poster = true;
    m->showPoster();
}

void UICrossPromo::StateLoading::prepareAgain() {
    VideoPlayer* player = m->_videoPlayer.get();
    // These are the conditions under which enter() got as far as setUrl(); otherwise the player
    // has no address from this row. The listeners from enter() are still attached, so the result
    // arrives through them.
    if (!m->_ad || !player || !HousePromos::AcceptedVideoSource(text(*m->_ad, "video_url"))) return;
    player->prepare();
}

void UICrossPromo::StateLoading::prepared() {
    if (exited()) return;
    toState<StatePlaying>();
}

void UICrossPromo::StateLoading::failed() {
    // The poster in place of the video: the player sees the promotion (and may tap it)
    // instead of an empty frame. Showing the panel again tries the video once more.
    _poster = true;
    m->showPoster();
}

// --- StatePlaying ---------------------------------------------------------------------------

void UICrossPromo::StatePlaying::enter() {
    MonoState::enter();
    m->logAdEvent("CrossPromoPlay");
    if (m->_videoPlayer) m->_videoPlayer->play();
    m->showLoading(false);
    if (m->_text) m->_text->text = text(*m->_ad, "game_name");
    m->showVideo();
    playTime = std::max(kMinPlayTime, m->_ad->getOrDefault<float>("play_time", 0.0f));
}

void UICrossPromo::StatePlaying::onFrame() {
    // Counted in frames of the panel being shown: a hidden panel does not update, so the
    // promotion gets its full time on screen.
    playTime -= Time::deltaTime();
    if (playTime <= 0) toState<StateLoading>();
}

}  // namespace vantrel
