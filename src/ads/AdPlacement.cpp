/*
 * Gates a placement's plays by the game clock, its active flag and its driver's readiness, then
 * routes the driver's outcome through afterPlay, which logs it before running the caller's
 * callback.
 */
#include "ads/AdPlacement.h"

#include <algorithm>

#include "engine/base/Time.h"
#include "online/BigData.h"

namespace vantrel {

AdPlacement::AdPlacement(TypeRowPtr type, AdType adType, std::shared_ptr<AdTypeDriver> driver)
    : _type(std::move(type)), _driver(std::move(driver)), _adType(adType) {
    _id = _type->id();
    _startDelay = _type->get<int32_t>("start_delay");
    _cooldown = _type->get<int32_t>("cooldown");
    _active = _type->get<int32_t>("active") != 0;
}

float AdPlacement::gameClock() { return static_cast<float>(Time::time()); }

bool AdPlacement::isAvailable() const {
    float g = gameClock();
    // Every limit must have passed. _lastPlay starts at 0, so with start_delay 30 and cooldown 60
    // an unplayed placement opens at 60, and one played at 100 reopens at 160.
    return g >= static_cast<float>(_startDelay) && g >= _lastPlay + static_cast<float>(_cooldown) && _active &&
           g >= _forceCoolDown && _driver && _driver->isAvailable();
}

void AdPlacement::play(Callback callback) {
    if (!isAvailable()) {
        if (callback) callback(false);
        return;
    }
    // Stamped before the driver answers, so the cool-down counts from the start of the play,
    // whatever its outcome.
    _lastPlay = gameClock();
    // Each play keeps its own callback: a second play while the first shows is refused by the
    // driver and must not take the first one's reward.
    std::weak_ptr<AdPlacement> self = weak_from_this();
    _driver->play([self, callback = std::move(callback)](bool success) {
        if (auto p = self.lock()) p->afterPlay(success, callback);
    });
}

void AdPlacement::afterPlay(bool success, const Callback& callback) {
    BigData::LogEvent("AdClosed", Value{{"placement", std::to_string(_id)},
                                        {"type", _type->get<std::string>("ad_type")},
                                        {"success", success}});
    if (callback) callback(success);
}

// The later end wins: at clock 100 a block of 30 ends at 130, and a block of 10 asked for at 105
// leaves it there.
void AdPlacement::coolDown(float time) { _forceCoolDown = std::max(_forceCoolDown, gameClock() + time); }

}  // namespace vantrel
