/*
 * Start-up is a count of open pieces: Initialize opens them, each ends through EndThread, and the
 * one that brings the count to zero runs finalize. The server piece can end by its answer or by
 * the time-out, whichever comes first.
 */
#include "core/BootStrap.h"

#include "core/Game.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Application.h"
#include "engine/platform/Log.h"
#include "engine/platform/SystemInfo.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kBootStrapResets = ResetRegistry::add("BootStrap", [] {
    BootStrap::Reset();
});
namespace {

void call(const std::function<void()>& hook) {
    if (hook) hook();
}

}  // namespace

BootStrap::Services& BootStrap::services() {
    static Services s;
    return s;
}

void BootStrap::Reset() {
    services() = Services{};
    sInitCallback = nullptr;
    sThreads = 0;
    sGatewayThreadEnded = false;
    sBootstrapComplete = false;
    sTypeDataUpdated = false;
}

void BootStrap::SetFrameRate() {
    Application::setTargetFrameRate(60);
    Application::setVSyncCount(1);
}

void BootStrap::Initialize(Callback callback) {
    // The count starts at one for Initialize itself. If the gateway hook answers at once, the
    // count goes from 2 to 1 and not to 0, so finalize cannot run before the prompt has been
    // counted.
    sThreads = 1;
    sInitCallback = std::move(callback);
    sGatewayThreadEnded = false;
    sBootstrapComplete = false;
    sTypeDataUpdated = false;
    SetFrameRate();

    Services& s = services();
    call(s.settingsInitialize);
    call(s.errorReportingInitialize);
    call(s.authenticationInitialize);
    call(s.loadFromFile);
    call(s.bigDataInitialize);

    sThreads += 1;  // the server piece
    if (s.gatewayInitialize) s.gatewayInitialize([] { AfterGatewayInit(); });

    bool accepted = s.acceptedTerms ? s.acceptedTerms() : true;
    bool prompt = s.requiresPrompt ? s.requiresPrompt() : false;
    // Without a prompt the time-out starts here. With one, AfterAcceptTerms starts it, so the time
    // the player takes to accept is not counted against the server.
    if (accepted || !prompt) {
        float wait = 2.0f;
        if (!accepted) {
            call(s.acceptTerms);
            wait = 4.0f;
        }
        scheduleTimeout(wait);
    } else {
        sThreads += 1;  // the prompt
        if (s.showPrompt) s.showPrompt([] { AfterAcceptTerms(); });
    }
    EndThread();
}

void BootStrap::scheduleTimeout(float reachableWait) {
    bool reachable = SystemInfo::internetReachability() != NetworkReachability::NotReachable;
    // Without a network the wait is 1 second, whatever the caller asked for.
    float wait = reachable ? reachableWait : 1.0f;
    if (Game* hub = Game::Singleton()) hub->DelayedCallback([] { GatewayThreadTimeout(); }, wait);
}

void BootStrap::AfterAcceptTerms() {
    // This may already finish start-up if the server piece has ended; the timer set next then
    // finds sGatewayThreadEnded true and does nothing.
    EndThread();
    scheduleTimeout(4.0f);
}

void BootStrap::AfterGatewayInit() {
    auto& update = services().updateFromServer;
    if (update) update([](bool updated) { AfterTypeUpdate(updated); });
    else AfterTypeUpdate(false);
}

void BootStrap::AfterTypeUpdate(bool updated) {
    sTypeDataUpdated = updated;
    // An answer that arrives after start-up is complete still sets the flag, but the data is not
    // loaded again.
    if (updated && !sBootstrapComplete) call(services().loadFromFile);
    AfterGatewayThread();
}

void BootStrap::GatewayThreadTimeout() {
    if (sGatewayThreadEnded) return;
    Debug::log("Gateway Timeout");
    AfterGatewayThread();
}

void BootStrap::AfterGatewayThread() {
    // Only the first of answer and time-out may count; a second decrement would take sThreads
    // below zero.
    if (sGatewayThreadEnded) return;
    sGatewayThreadEnded = true;
    EndThread();
}

void BootStrap::EndThread() {
    sThreads -= 1;
    if (sThreads == 0) finalize();
}

void BootStrap::finalize() {
    sBootstrapComplete = true;
    Services& s = services();
    call(s.attributionInitialize);
    call(s.bucketTestsInitialize);
    call(s.applyMasks);
    call(s.adPlayer);
    call(s.notificationsInitialize);
    if (sInitCallback) {
        // The copy keeps the callable alive if the callback itself resets or replaces
        // sInitCallback.
        Callback cb = sInitCallback;
        cb();
    }
}

}  // namespace vantrel
