#include "online/OnlineBoot.h"

#include "core/BootStrap.h"
#include "core/Game.h"
#include "engine/render/HeadlessBackend.h"
#include "gamedata/SettingsBase.h"
#include "gamedata/TypeDataLoader.h"
#include "online/Attribution.h"
#include "online/Authentication.h"
#include "online/BigData.h"
#include "online/BucketTests.h"
#include "online/ErrorReporting.h"
#include "online/Gateway.h"
#include "store/User.h"

namespace vantrel {

void wireDataAndOnlineBoot() {
    TypeDataLoader::SetServerCheck([](const Value& request, TypeDataLoader::ReplyHandler onReply) {
        if (Gateway::Status() != ConnectionStatus::Connected) return false;
        Gateway::Send("session", request, [onReply = std::move(onReply)](const Value& reply) { onReply(reply); });
        return true;
    });
    TypeDataLoader::SetBucketProvider([]() -> std::optional<int32_t> {
        User* me = Game::Me();
        if (!me) return std::nullopt;
        return me->defaultRow()->get<int32_t>("bucket");
    });
    ErrorReporting::SaveFileProvider() = []() -> Value {
        User* me = Game::Me();
        return me ? me->raw() : Value::object();
    };
    Gateway::OnBeforeClose() = [] { BigData::LogSessionEnd(); };
    // While boot waits for the server, on its first connection attempt or for the answer on an
    // open connection, a headless run's clock keeps to the real one, so the connection and the
    // answer can come before the boot's time-out as on a device (a busy machine takes a while
    // to connect even on loopback). Once an attempt has failed (no endpoint answers, or none is
    // reachable) time runs free, so the time-outs keep their exact simulated timing.
    HeadlessBackend::SetRealTimePacing([] {
        if (BootStrap::Threads() == 0 || BootStrap::GatewayThreadEnded()) return false;
        ConnectionStatus status = Gateway::Status();
        return status == ConnectionStatus::Connected ||
               (status == ConnectionStatus::Connecting && Gateway::Failures() == 0);
    });

    auto& s = BootStrap::services();
    s.settingsInitialize = [] { SettingsBase::Initialize(); };
    s.errorReportingInitialize = [] { ErrorReporting::Initialize(); };
    s.authenticationInitialize = [] { Authentication::Initialize(); };
    s.loadFromFile = [] { TypeDataLoader::LoadFromFile(); };
    s.bigDataInitialize = [] { BigData::Initialize(); };
    s.gatewayInitialize = [](BootStrap::Callback cb) { Gateway::Initialize(std::move(cb)); };
    // The terms: accepted when the player's "accepted_terms" is 1. The privacy screens
    // (PrivacyPanel::Register) replace these and add the time-zone rule and the prompt; without
    // them no prompt is required, so boot records the acceptance itself.
    s.acceptedTerms = [] {
        User* me = Game::Me();
        return me && me->defaultRow()->get<int32_t>("accepted_terms") == 1;
    };
    s.acceptTerms = [] {
        if (User* me = Game::Me()) me->defaultRow()->set("accepted_terms", 1);
    };
    s.updateFromServer = [](std::function<void(bool)> cb) { TypeDataLoader::UpdateFromServer(std::move(cb)); };
    s.attributionInitialize = [] { Attribution::Initialize(); };
    s.bucketTestsInitialize = [] { BucketTests::Initialize(); };
    s.applyMasks = [] { TypeDataLoader::ApplyMasks(); };
    s.notificationsInitialize = [] { Notifications::Initialize(); };
}

}  // namespace vantrel
