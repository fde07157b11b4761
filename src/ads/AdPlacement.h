#pragma once
// One place in the game where an ad may be shown: its `ad_placements` row, the shared driver
// of its format, and the clocks of its start delay, cool-down and forced cool-down.

#include <functional>
#include <memory>

#include "ads/AdType.h"
#include "ads/AdTypeDriver.h"
#include "gamedata/TypeRow.h"

namespace vantrel {

class AdPlacement : public std::enable_shared_from_this<AdPlacement> {
public:
    using Callback = std::function<void(bool)>;

    // The row's columns are read once, here; the caller has checked them.
    AdPlacement(TypeRowPtr type, AdType adType, std::shared_ptr<AdTypeDriver> driver);

    const TypeRowPtr& type() const { return _type; }
    const std::shared_ptr<AdTypeDriver>& driver() const { return _driver; }
    int32_t id() const { return _id; }

    bool isAvailable() const;
    void play(Callback callback);
    // Unavailable until `time` seconds from now (or longer, if already blocked longer).
    void coolDown(float time);

private:
    void afterPlay(bool success, const Callback& callback);
    static float gameClock();

    TypeRowPtr _type;
    std::shared_ptr<AdTypeDriver> _driver;
    int32_t _id = 0;
    AdType _adType = AdType::Rewarded;
    int32_t _startDelay = 0;
    int32_t _cooldown = 0;
    bool _active = true;
    float _lastPlay = 0;
    float _forceCoolDown = 0;
};

}  // namespace vantrel
