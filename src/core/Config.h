#pragma once
// The app's fixed identity: name, bundle id and version. A namespace so that other layers can
// add their own constants under `Config::`.

#include <cstdint>
#include <string_view>

#include "BuildSettings.h"

namespace vantrel::Config {

inline constexpr std::string_view AppName = "Vantrel";
inline constexpr std::string_view AppBundleId = VANTREL_BUNDLE_ID;
// The maker's common prefix of its bundle ids: everything up to and including the last ".".
inline constexpr std::string_view AppBundlePrefix = AppBundleId.substr(0, AppBundleId.rfind('.') + 1);

inline constexpr int32_t Version = 1;
inline constexpr int32_t SubVersion = 0;
inline constexpr int32_t Build = 7;

// The game's id among the maker's apps, sent to the server as "game" and "_game".
constexpr std::string_view GameShortId() { return AppBundleId.substr(AppBundlePrefix.size()); }

}  // namespace vantrel::Config
