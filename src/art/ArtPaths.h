#pragma once
// Resource paths of the game's art, for code that loads pictures by name. Templates are made
// with Resources::instantiate (or Helpers::Create); sprites are loaded with SpriteLibrary::load.

#include <string>

namespace vantrel::ArtPaths {

// Templates.
inline std::string loot(int level) { return "loot/" + std::to_string(level); }  // "loot/1" .. "loot/32"
inline constexpr const char* kPlatformOrdinary = "platform_ordinary";
inline constexpr const char* kPlatformGrass = "platform_grass";
inline constexpr const char* kPlatformBasicUI = "platforms/basicUI";
inline constexpr const char* kPlatformPayingUI = "platforms/payingUI";
inline constexpr const char* kCrate = "crate";
inline constexpr const char* kHammer = "hammer";
inline constexpr const char* kBlast = "blast";
inline constexpr const char* kPoof = "poof";
inline constexpr const char* kRisingText = "risingText";
inline constexpr const char* kPointer = "Pointer";
inline constexpr const char* kGhost1 = "Ghost1";
inline constexpr const char* kTutorialBlocker = "TutorialBlocker";

// Sprites. Each loot level is also a sprite under its template's path ("loot/7").
inline constexpr const char* kAppIcon = "icon";
inline constexpr const char* kShoppingCart = "icon_shopping_cart";
inline constexpr const char* kIconCoin = "ui/icon_coin";
inline constexpr const char* kIconSoundOn = "ui/icon_sound_on";
inline constexpr const char* kIconSoundOff = "ui/icon_sound_off";
inline constexpr const char* kIconMusicOn = "ui/icon_music_on";
inline constexpr const char* kIconMusicOff = "ui/icon_music_off";
inline constexpr const char* kIconVibrateOn = "ui/icon_vibrate_on";
inline constexpr const char* kIconVibrateOff = "ui/icon_vibrate_off";
inline constexpr const char* kIconSettings = "ui/icon_settings";
inline constexpr const char* kIconClose = "ui/icon_close";
inline constexpr const char* kIconTrash = "ui/icon_trash";
inline constexpr const char* kIconVideo = "ui/icon_video";
inline constexpr const char* kIconGift = "ui/icon_gift";
inline constexpr const char* kIconLock = "ui/icon_lock";
inline constexpr const char* kIconPlus = "ui/icon_plus";
// Sliced (9-slice) backgrounds: set Image::type to Sliced.
inline constexpr const char* kPanel = "ui/panel";
inline constexpr const char* kPanelInset = "ui/panel_inset";
inline constexpr const char* kButtonPrimary = "ui/button_primary";      // green
inline constexpr const char* kButtonSecondary = "ui/button_secondary";  // blue
inline constexpr const char* kButtonDisabled = "ui/button_disabled";    // grey
// Backgrounds of the play field (the `backgrounds` table's "flat" column).
inline constexpr const char* kBackgroundMeadow = "backgrounds/meadow";
inline constexpr const char* kBackgroundSunset = "backgrounds/sunset";
inline constexpr const char* kBackgroundNight = "backgrounds/night";

}  // namespace vantrel::ArtPaths
