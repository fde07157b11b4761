#pragma once
// The cross-promotion panel: a small video of one of the maker's other games with its name
// under it. It picks a promotion from the game data's `cross_promos` (by weight, never the
// running game), parks the video element out of sight while the video prepares, then shows it
// stretched over its container for the row's "play_time" (at least 30 seconds of the panel
// being on screen) and picks again. A tap opens the promoted game's store page.
//
//   StateLoading   pick, set the video's address, wait for it to be prepared, saying so
//                  ("Loading…") over the empty frame; stays here when there is nothing to
//                  show or the video never prepares: a video that fails, or has not come
//                  after kVideoWait seconds on screen, gives way to the promotion's poster
//                  with its title (a video that comes later still plays)
//   StatePlaying   "CrossPromoPlay" logged, the video plays; back to StateLoading when the
//                  play time is over
//
// Its layout is the template "UICrossPromo" (UICrossPromoLayout.cpp); Register() puts one
// into the main screen's settings card.

#include <memory>
#include <string>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/platform/Application.h"
#include "engine/scene/Object.h"
#include "gamedata/TypeRow.h"

namespace vantrel {

class CanvasGroup;
class Scene;
class Text;
class Transform;
class VideoPlayer;

class UICrossPromo : public MonoStateMachine {
public:
    static constexpr const char* kTemplatePath = "UICrossPromo";
    static constexpr float kMinPlayTime = 30.0f;
    // Seconds of the panel on screen a video may take to come before the poster shows.
    static constexpr float kVideoWait = 6.0f;

    // Registers the template and fills the main screen's place for it.
    static void Register();
    // A new panel from the template under `parent`, stretched over it; null without the template.
    static UICrossPromo* Make(Transform* parent);

    // The store link of a promotion on a platform: "android_link" on Android, else "ios_link".
    static std::string StoreLink(const TypeRow& ad, RuntimePlatform platform);

    // Set by the template.
    Ref<VideoPlayer> _videoPlayer;
    Ref<Text> _text;
    // (Scene objects, held by weak reference; their transforms are the containers.)
    Ref<GameObject> _container;
    Ref<GameObject> _hiddenContainer;
    Ref<CanvasGroup> _group;  // the whole panel; invisible while there is nothing to show
    Ref<GameObject> _loading;  // "Loading…" over the frame while a video is on its way

    // The promotion chosen.
    TypeRowPtr _ad;

    void tapPlay();

    void awake() override;
    void onEnable() override;

    class StateLoading;
    class StatePlaying;

private:
    void logAdEvent(const std::string& eventName) const;
    void parkVideo();
    void showVideo();
    void showNothing(bool nothing);
    void showLoading(bool loading);
    // The promotion's poster where the video would be, and its name under it.
    void showPoster();
};

class UICrossPromo::StateLoading : public MonoState<UICrossPromo> {
public:
    void enter() override;
    void exit() override;
    // Asks the player again (after the panel was hidden, or after a failure).
    void prepareAgain();
    void onFrame() override;
    // Whether the poster stands in for a video that has not come.
    bool showingPoster() const { return _poster; }

private:
    void prepared();
    void failed();
    float _waited = 0;
    bool _poster = false;
    EventHandle _preparedHandle;
    EventHandle _failedHandle;
};

class UICrossPromo::StatePlaying : public MonoState<UICrossPromo> {
public:
    void enter() override;
    void onFrame() override;
    // Seconds left to show this promotion.
    float playTime = 0;
};

// Builds the panel under `parent`: the root "UICrossPromo" with its UICrossPromo component.
GameObject* buildUICrossPromoLayout(Scene& scene, Transform* parent);

}  // namespace vantrel
