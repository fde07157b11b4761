#pragma once
// Coins: keeps the income figure ("cpsText") up to date, pays every paying platform's loot at
// a fixed interval (a ripple across the grid), pays single hits on a loot (taps, hammer blows)
// with a bounce and a rising coin label, and stops paying while the player is asleep. Lives on
// the hub's object.

#include <functional>
#include <vector>

#include "core/MonoStateMachine.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace vantrel {

class GameObject;
class Loot;
class Platform;
class TextTween;

class PayoutManager : public MonoStateMachine {
public:
    static constexpr float kRippleStep = 0.25f;
    static constexpr float kHitRise = 0.2f;

    // A hit paid `payout` coins on the loot.
    Event<Loot&, double> onHit;

    class StateWaiting : public MonoState<PayoutManager> {};
    class ParentState : public MonoState<PayoutManager> {
    public:
        void enter() override;
        float updateCPS();
        float cps() const { return _cps; }

    protected:
        float _cps = 0.0f;
        bool _shownDoubled = false;  // "cpsText" shows the doubled figure
        Ref<TextTween> _cpsText;
    };
    class StateSyncing : public ParentState {
    public:
        void with(std::function<void()> callback);
    };
    class StateActive : public ParentState {
    public:
        void enter() override;
        void exit() override;
        void onFrame() override;
        float nextPayout() const { return _nextPayout; }

    private:
        float _nextPayout = 0.0f;
        EventHandle _asleep;
        EventHandle _platforms;
    };
    class StateAsleep : public ParentState {
    public:
        void enter() override;
        void exit() override;

    private:
        EventHandle _awaken;
    };

    // The income figure: coins a second of every paying platform (0 before loading).
    float cps();
    void load(std::function<void()> callback);
    // Pays one hit on the loot: floor(cps x multiplier) coins, with the bounce and the label.
    // The coins paid.
    double hitMe(Loot& loot, float multiplier, float rise = kHitRise);
    // Pays the platform's loot after index x 0.25 s, if it still has one then.
    void delayedHitMe(Platform& platform, int index, float multiplier);

    // Labels waiting in the pool, and labels made so far (pool and in use).
    int idleLabels() const { return static_cast<int>(_risingText.size()); }
    int labelsMade() const { return _labelsMade; }

    void awake() override;

private:
    GameObject* takeLabel();
    void returnLabel(GameObject* label);

    std::vector<Ref<GameObject>> _risingText;
    int _labelsMade = 0;
};

}  // namespace vantrel
