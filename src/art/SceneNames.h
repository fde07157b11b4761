#pragma once
// Names of scene objects that one part of the game makes and another finds by name: objects of
// the main screen that gameplay and the tutorial look up, and parts of the art's templates that
// gameplay components find when they wake. One place, so a rename cannot break a lookup.

namespace vantrel::SceneNames {

// Made by the main screen.
inline constexpr const char* kCpsText = "cpsText";              // the income figure
inline constexpr const char* kCoinContainer = "coinContainer";  // the buy button with the next price
inline constexpr const char* kComboText = "comboText";          // the combo counter ("x4")
inline constexpr const char* kTrashPosition = "trashPosition";  // where the trash can stands

// Parts of templates.
inline constexpr const char* kModel = "model";                      // the picture of loot, crates, props
inline constexpr const char* kShaker = "shaker";                    // the part of a platform that shakes
inline constexpr const char* kUpgrade = "upgrade";                  // a platform's level label
inline constexpr const char* kPayoutParticles = "payoutParticles";  // a paying platform's sparkles
inline constexpr const char* kRotator = "rotator";                  // the part of the pointer that turns

}  // namespace vantrel::SceneNames
