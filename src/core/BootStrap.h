#pragma once
// Boot: brings the services up in a fixed order when the hub is created, waits for the slow
// pieces (the server's answer about game data, and the terms prompt where one is needed),
// bounds the wait for the server with a short time-out, finishes start-up and calls back.
//
// Pending pieces are counted in sThreads (the start-up itself, the server piece and, when
// shown, the prompt); they are not operating-system threads: everything runs on the main
// thread, and ending a piece decrements the counter.
//
// Each subsystem plugs itself into its step through services(); a hook left empty is skipped
// (an empty gateway hook means the server piece ends by its time-out).

#include <functional>

namespace vantrel {

class BootStrap {
public:
    using Callback = std::function<void()>;

    struct Services {
        std::function<void()> settingsInitialize;
        std::function<void()> errorReportingInitialize;
        std::function<void()> authenticationInitialize;
        std::function<void()> loadFromFile;
        std::function<void()> bigDataInitialize;
        // Opens the server connection; calls back once when open or after its own 2-second wait.
        std::function<void(Callback)> gatewayInitialize;
        std::function<bool()> acceptedTerms;
        std::function<bool()> requiresPrompt;
        std::function<void()> acceptTerms;
        // Shows the terms prompt; calls back once, after the player accepts.
        std::function<void(Callback)> showPrompt;
        // Asks the server whether the cached game data is current; calls back once with whether
        // newer data was written.
        std::function<void(std::function<void(bool)>)> updateFromServer;
        std::function<void()> attributionInitialize;
        std::function<void()> bucketTestsInitialize;
        std::function<void()> applyMasks;
        std::function<void()> adPlayer;
        std::function<void()> notificationsInitialize;
    };
    static Services& services();

    static void Initialize(Callback callback);
    static void SetFrameRate();

    // Observed state, for tests and the debug console.
    static int Threads() { return sThreads; }
    static bool Complete() { return sBootstrapComplete; }
    static bool TypeDataUpdated() { return sTypeDataUpdated; }
    static bool GatewayThreadEnded() { return sGatewayThreadEnded; }
    // Fresh state and empty hooks, for test fixtures.
    static void Reset();

private:
    static void AfterAcceptTerms();
    static void AfterGatewayInit();
    static void GatewayThreadTimeout();
    static void AfterTypeUpdate(bool updated);
    static void AfterGatewayThread();
    static void EndThread();
    static void finalize();
    static void scheduleTimeout(float reachableWait);

    static inline Callback sInitCallback;
    static inline int sThreads = 0;
    static inline bool sGatewayThreadEnded = false;
    static inline bool sBootstrapComplete = false;
    static inline bool sTypeDataUpdated = false;
};

}  // namespace vantrel
