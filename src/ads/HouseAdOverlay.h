#pragma once
// The full-screen house ad: its own canvas over everything, with the promoted game's video (its
// poster until the video has a frame, or when it has none) and name, and a countdown. Before
// the countdown ends a "Skip" button closes it (outcome skipped); when it ends a close button
// appears (outcome finished). The countdown and the video run on the unscaled clock, since the
// game under it stands still while it shows.

#include <functional>

#include "ads/AdService.h"
#include "ads/HousePromos.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Button;
class CanvasGroup;
class Image;
class Text;
class Transform;
class VideoPlayer;

class HouseAdOverlay : public Component {
public:
    using Closed = std::function<void(AdShowResult)>;

    // Opens an overlay of `seconds` for `promo`; `onClosed` runs once when it closes (Failed
    // when it is destroyed from outside). `rewarded` changes the hint under the card.
    static HouseAdOverlay* Open(const HousePromo& promo, float seconds, bool rewarded, Closed onClosed);

    void tapSkip();
    void tapClose();
    void tapInstall();

    float remaining() const;
    // The promotion's video; null when its row has no usable "video_url".
    VideoPlayer* video() const { return _video.get(); }
    bool countdownOver() const { return _elapsed >= _seconds; }

    void update() override;
    void onDestroy() override;

private:
    void build(const HousePromo& promo, bool rewarded);
    void buildPoster(Transform* card, const HousePromo& promo);
    void finish(AdShowResult result);
    void showFinished();

    Closed _onClosed;
    HousePromo _promo;
    float _seconds = 5;
    float _elapsed = 0;
    bool _rewarded = true;
    bool _done = false;
    bool _finishedShown = false;
    int _shownSeconds = -1;

    Ref<CanvasGroup> _group;
    Ref<GameObject> _card;
    Ref<VideoPlayer> _video;
    Ref<Text> _countdown;
    Ref<Image> _progress;
    Ref<Text> _hint;
    Ref<GameObject> _skip;
    Ref<GameObject> _close;
    Ref<GameObject> _timer;
};

}  // namespace vantrel
