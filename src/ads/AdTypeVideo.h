#pragma once
// The driver of full-screen videos: follows one service placement until an ad is ready,
// shows it on request and reports the outcome (true only for a video watched to its end).
//
//   Loading  -> Ready (service ready: event or the once-a-second probe)
//            -> NotReady (unavailable, disabled, no fill, or 8 s without ready)
//   NotReady -> Ready (service ready)
//   Ready    -> Playing (play)
//   Playing  -> Ready or NotReady, by the service's readiness after the outcome
//
// Only the end of loading is reported to the ad player, so each driver reports "loaded"
// exactly once.

#include <string>

#include "ads/AdService.h"
#include "ads/AdTypeDriver.h"
#include "core/StateMachine.h"

namespace vantrel {

class AdTypeVideo : public StateMachine, public AdTypeDriver {
public:
    static constexpr float kLoadTimeout = 8.0f;
    static constexpr float kProbeInterval = 1.0f;

    explicit AdTypeVideo(std::string servicePlacementId);
    ~AdTypeVideo() override;

    bool isAvailable() override;
    bool isLoaded() override;
    void play(Callback callback) override;

    const std::string& servicePlacementId() const { return _servicePlacementId; }

    class StateLoading;
    class StateNotReady;
    class StateReady;
    class StatePlaying;

private:
    bool serviceReady() const;
    // Ready or NotReady, by what the service says now.
    void toReadiness();

    std::string _servicePlacementId;
    bool _disposing = false;
};

// Base of the driver's states: the typed machine in `m`, and the listeners on the service's
// two events, removed when the state is left.
class AdVideoState : public StateMachine::State<AdTypeVideo> {
public:
    void exit() override;

protected:
    void listen();
    virtual void contentReady(const std::string&) {}
    virtual void contentStateChanged(const std::string&, AdPlacementState) {}

private:
    EventHandle _ready, _changed;
};

class AdTypeVideo::StateLoading : public AdVideoState {
public:
    void enter() override;
    void exit() override;

private:
    void probe();
    void timeout();
    void contentReady(const std::string& id) override;
    void contentStateChanged(const std::string& id, AdPlacementState state) override;
};

class AdTypeVideo::StateNotReady : public AdVideoState {
public:
    void enter() override;

private:
    void contentReady(const std::string& id) override;
    void contentStateChanged(const std::string& id, AdPlacementState state) override;
};

class AdTypeVideo::StateReady : public StateMachine::State<AdTypeVideo> {
public:
    void play(Callback callback);
};

class AdTypeVideo::StatePlaying : public StateMachine::State<AdTypeVideo> {
public:
    void show(const AdContent& content, Callback callback);

private:
    void afterShow(AdShowResult result);
    Callback _callback;
};

}  // namespace vantrel
