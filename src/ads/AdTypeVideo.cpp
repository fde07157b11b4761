/*
 * Moves one service placement through loading, readiness and playback. While loading, service
 * events, a repeating probe and a timeout compete, and the first to change the state silences the
 * others, because their callbacks are tied to the state that was left. A play request passes from
 * the driver to StateReady, which fetches the content and hands it with the callback to
 * StatePlaying. The outcome returns there, reaches the caller, and the service is asked again
 * which state comes next.
 */
#include "ads/AdTypeVideo.h"

#include "ads/AdPlayer.h"
#include "core/Game.h"
#include "engine/platform/Log.h"
#include "gamedata/Settings.h"

namespace vantrel {

namespace {
// Without a Game the function is dropped, so loading then has neither probe nor timeout and
// depends on service events or a play request.
void delayed(std::function<void()> fn, float seconds) {
    if (Game* hub = Game::Singleton()) hub->DelayedCallback(std::move(fn), seconds);
}
}  // namespace

AdTypeVideo::AdTypeVideo(std::string servicePlacementId) : _servicePlacementId(std::move(servicePlacementId)) {
    if (Settings::Verbose) Debug::log("Starting Video Placement: " + _servicePlacementId);
    // Enters StateLoading inside the constructor. If the service is ready already, the driver is
    // in StateReady before the constructor returns.
    toState<StateLoading>();
}

AdTypeVideo::~AdTypeVideo() {
    // Leaving the state makes every scheduled callback of it a no-op; no report of a driver
    // that is going away.
    _disposing = true;
    // The flag must be set first, since dispose() leaves the current state and StateLoading::exit
    // reads it.
    dispose();
}

bool AdTypeVideo::serviceReady() const { return AdService::instance().isReady(_servicePlacementId); }

void AdTypeVideo::toReadiness() {
    if (serviceReady()) toState<StateReady>();
    else toState<StateNotReady>();
}

bool AdTypeVideo::isAvailable() {
    if (std::dynamic_pointer_cast<StateReady>(state())) return true;
    // Content may be ready before the event or probe that would move the machine, so the service
    // has the last word.
    return serviceReady();
}

// StateNotReady counts as loaded too: this says that the attempt ended, not that an ad exists.
bool AdTypeVideo::isLoaded() { return !std::dynamic_pointer_cast<StateLoading>(state()); }

void AdTypeVideo::play(Callback callback) {
    if (auto ready = std::dynamic_pointer_cast<StateReady>(state())) {
        ready->play(std::move(callback));
        return;
    }
    // One ad at a time.
    if (std::dynamic_pointer_cast<StatePlaying>(state())) {
        if (callback) callback(false);
        return;
    }
    if (serviceReady()) {
        // Reached from StateLoading or StateNotReady when the service is ahead of the machine.
        // Leaving StateLoading this way still reports the end of loading.
        toState<StateReady>()->play(std::move(callback));
        return;
    }
    if (callback) callback(false);
}

// --- listening -----------------------------------------------------------------------------

void AdVideoState::listen() {
    AdService& service = AdService::instance();
    // The handlers change state, which can release this object. The locked pointer keeps it alive
    // until the handler returns, and exited() ignores events for a state already left.
    std::weak_ptr<StateBase> weak = weak_from_this();
    _ready = service.onContentReady.add([this, weak](const std::string& id) {
        if (auto self = weak.lock(); self && !exited()) contentReady(id);
    });
    _changed = service.onContentStateChanged.add([this, weak](const std::string& id, AdPlacementState s) {
        if (auto self = weak.lock(); self && !exited()) contentStateChanged(id, s);
    });
}

void AdVideoState::exit() {
    State::exit();
    AdService& service = AdService::instance();
    service.onContentReady.remove(_ready);
    service.onContentStateChanged.remove(_changed);
}

// --- loading -------------------------------------------------------------------------------

void AdTypeVideo::StateLoading::enter() {
    AdVideoState::enter();
    // Scheduled before probe(), which may leave the state at once; guarded() then turns the
    // timeout into a no-op.
    delayed(guarded([this] { timeout(); }), kLoadTimeout);
    if (Settings::Verbose)
        Debug::log(m->_servicePlacementId + " State:  (" + (m->serviceReady() ? "True" : "False") + ")");
    // Must precede probe(). If probe() left the state first, exit() would have nothing to remove
    // and the listeners added afterwards would stay on the service.
    listen();
    probe();
}

void AdTypeVideo::StateLoading::probe() {
    if (exited()) return;
    if (m->serviceReady()) {
        toState<StateReady>();
        return;
    }
    delayed(guarded([this] { probe(); }), kProbeInterval);
}

void AdTypeVideo::StateLoading::contentReady(const std::string& id) {
    // The service's events cover all its placements, so other ids are passed over.
    if (id == m->_servicePlacementId) toState<StateReady>();
}

void AdTypeVideo::StateLoading::contentStateChanged(const std::string& id, AdPlacementState state) {
    if (Settings::Verbose)
        Debug::log("Video Ad Content State Changed: " + id + " " + adPlacementStateName(state));
    if (id != m->_servicePlacementId) return;
    switch (state) {
        case AdPlacementState::Ready: toState<StateReady>(); break;
        case AdPlacementState::NotAvailable:
        case AdPlacementState::Disabled:
        case AdPlacementState::NoFill: toState<StateNotReady>(); break;
        // Still undecided: the probe, a later event or the timeout settles it.
        case AdPlacementState::Waiting: break;
    }
}

void AdTypeVideo::StateLoading::timeout() {
    if (Settings::Verbose) Debug::log(m->_servicePlacementId + " Load Timeout");
    // Asks the service once more, so a timeout can still end in StateReady.
    m->toReadiness();
}

void AdTypeVideo::StateLoading::exit() {
    AdVideoState::exit();
    if (!m || m->_disposing) return;
    // Converted to AdTypeDriver* because ReportLoaded compares that base pointer with the
    // placements' drivers.
    AdTypeDriver* driver = m;
    // The frame's wait matters when loading ends inside the constructor: buildPlacements has not
    // stored the placement yet, and an immediate report would match nothing.
    if (Game* hub = Game::Singleton()) hub->WaitOneFrame([driver] { AdPlayer::ReportLoaded(driver); });
}

// --- not ready -----------------------------------------------------------------------------

void AdTypeVideo::StateNotReady::enter() {
    AdVideoState::enter();
    listen();
    // Catches content that became ready before listen(). There is no probe in this state, so later
    // only an event or a play request leads out.
    if (m->serviceReady()) toState<StateReady>();
}

void AdTypeVideo::StateNotReady::contentReady(const std::string& id) {
    if (id == m->_servicePlacementId) toState<StateReady>();
}

void AdTypeVideo::StateNotReady::contentStateChanged(const std::string& id, AdPlacementState state) {
    if (id == m->_servicePlacementId && state == AdPlacementState::Ready) toState<StateReady>();
}

// --- ready and playing ---------------------------------------------------------------------

void AdTypeVideo::StateReady::play(Callback callback) {
    AdContent content = AdService::instance().getPlacementContent(m->_servicePlacementId);
    // The state changes before the show starts, so an outcome delivered at once finds StatePlaying
    // in place.
    auto playing = toState<StatePlaying>();
    playing->show(content, std::move(callback));
}

void AdTypeVideo::StatePlaying::show(const AdContent& content, Callback callback) {
    // Stored before show(), which may call back before it returns: content that cannot be shown
    // gives Failed at once, and the caller gets false.
    _callback = std::move(callback);
    std::weak_ptr<StateBase> weak = weak_from_this();
    AdService::instance().show(content, [this, weak](AdShowResult result) {
        // The driver may have been disposed meanwhile; then nobody waits for the outcome.
        if (auto self = weak.lock(); self && !exited()) afterShow(result);
    });
}

void AdTypeVideo::StatePlaying::afterShow(AdShowResult result) {
    Callback callback = std::move(_callback);
    _callback = nullptr;
    // Keeps this state alive through the callback, so exited() can still be asked afterwards.
    std::shared_ptr<StateBase> keep = shared_from_this();
    // Runs while the driver is still in StatePlaying, so a play request made from inside the
    // callback is refused with false.
    if (callback) callback(result == AdShowResult::Finished);
    // The callback may have torn the driver down (the ad player went away with its scene).
    if (!exited()) m->toReadiness();
}

}  // namespace vantrel
