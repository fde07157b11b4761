#include "screens/doubler/AwayPayVideo.h"

#include <memory>

#include "ads/AdPlayer.h"
#include "screens/away/UIAwayPay.h"

namespace vantrel {

void wireAwayPayVideo() {
    constexpr int id = UIAwayPay::kPlacement;
    UIAwayPay::sVideoLoaded = [] { return AdPlayer::IsPlacementLoaded(id); };
    UIAwayPay::sVideoAvailable = [] { return AdPlayer::IsAvailable(id); };
    UIAwayPay::sPlayVideo = [](std::function<void(bool)> done) {
        // One answer per play, whatever the service does: the popup doubles at most once.
        auto answered = std::make_shared<bool>(false);
        // The flag is shared because a std::function can be copied: the copies of this callback
        // then still give one answer between them.
        AdPlayer::Play(id, [done = std::move(done), answered](bool watched) {
            if (*answered) return;
            *answered = true;
            if (done) done(watched);
        });
    };
    // kept across resets: the one forwarding subscription, replaced on each wiring
    static EventHandle forward;
    // Removing the handle of an earlier call keeps one subscription; otherwise a second wiring
    // would raise each load twice.
    AdPlayer::OnPlacementLoaded().remove(forward);
    forward = AdPlayer::OnPlacementLoaded().add([](int32_t placement) { UIAwayPay::OnPlacementLoaded().raise(placement); });
}

}  // namespace vantrel
