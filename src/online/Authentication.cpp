#include "online/Authentication.h"

#include <random>

#include "core/Game.h"
#include "core/Helpers.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/platform/PlayerPrefs.h"
#include "engine/platform/SystemInfo.h"
#include "store/Schema.h"
#include "store/User.h"
#include "store/Zorvane.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
[[maybe_unused]] const bool kAuthenticationResets = ResetRegistry::add("Authentication", [] {
    Authentication::ResetStatics();
});
namespace {

constexpr const char* kUserIdKey = "userId";

std::string randomId() {
    std::random_device rd;
    std::uniform_int_distribution<int> digit(0, 15);
    std::string id(32, '0');
    for (char& c : id) c = "0123456789abcdef"[digit(rd)];
    return id;
}

// The device's id, which the engine already keeps to safe hexadecimal; a random one should it
// ever fail the check.
std::string freshId() {
    std::string id = SystemInfo::deviceUniqueIdentifier();
    return ZorvaneObject::IsSafeId(id) ? id : randomId();
}

}  // namespace

std::string Authentication::findOrMakeUserId() {
    if (PlayerPrefs::hasKey(kUserIdKey)) {
        std::string stored = PlayerPrefs::getString(kUserIdKey);
        if (ZorvaneObject::IsSafeId(stored)) return stored;
        // The id names the save file; one that could leave the save folder is never used.
        Debug::logError("The stored user id cannot name a save file; a fresh id replaces it");
    }
    std::string id = freshId();
    PlayerPrefs::setString(kUserIdKey, id);
    return id;
}

void Authentication::Initialize() {
    RowSetKeys& user = Config::ZorvaneSchema()[User::ClassName];
    if (user.find("default") == user.end()) user["default"] = {};

    sUserId = findOrMakeUserId();
    sMe = Zorvane::Get<User>(sUserId);
    Game::SetMe(sMe.get());

    ZorvaneRowPtr row = sMe->defaultRow();
    if (sMe->get<double>("first_session_time") == 0) row->set("first_session_time", Helpers::UnixSystemTime());
    sSession = sMe->get<int32_t>("session") + 1;
    row->set("session", sSession);
}

void Authentication::ResetStatics() {
    sUserId.clear();
    sSession = 0;
    sMe.reset();
}

}  // namespace vantrel
