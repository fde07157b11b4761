#pragma once
// The main screen: the interface over the play field for as long as the game runs. The buy
// button with the price of the next loot ("coinContainer"), the coin balance, the income
// ("cpsText"), the combo text ("comboText"), the shop button (shown once the player has come
// far enough), the doubler's place, and a settings panel that slides in from the top with the
// sound and vibration switches and the privacy button. The top and bottom bars keep clear of
// the screen's notches; the bottom area sits above the banner.
//
// Its layout is the template "ui/UIMain" (UIMainLayout.cpp). UIMain::Register() registers it
// and makes UIManager create the screen through UIMain::Make().

#include <functional>
#include <memory>
#include <string>

#include <glm/glm.hpp>

#include "engine/base/Event.h"
#include "engine/base/Value.h"
#include "engine/render/Camera.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "zml/ZorvaneML.h"

namespace vantrel {

class GameObject;
class RectTransform;
class Scene;
class Transform;
class TextTween;
class ZorvaneRow;

class UIMain : public Component {
public:
    static constexpr const char* kTemplatePath = "ui/UIMain";
    static constexpr float kParkedHeight = 1500.0f;  // local height of whichever settings part is away
    static constexpr float kSlideTime = 0.25f;

    // Registers the template and installs Make() as UIManager's way to make the main screen.
    static void Register();
    // Clones the template, puts it on the UI layer and sets it up; null when the template is missing.
    static UIMain* Make();

    // Seams for the screens that come with the shop, the doubler and the privacy panel. The shop
    // button shows itself once Settings::ShopButtonML is met unless `sAttachShopButton` takes
    // it over; the doubler's place stays empty until `sBuildDoubler` fills it.
    static inline std::function<GameObject*()> sMakeShop;
    static inline std::function<void(GameObject& shopButton)> sAttachShopButton;
    static inline std::function<void(GameObject& place)> sBuildDoubler;
    // Fills the settings card's place for the cross-promotion panel (480 x 410 units).
    static inline std::function<void(GameObject& place)> sBuildCrossPromo;
    static inline std::function<void()> sOpenPrivacyPanel;

    // Set by the template.
    Ref<TextTween> _nextPrice;
    Ref<TextTween> _coins;
    Ref<GameObject> _vibrateOn, _vibrateOff;
    Ref<GameObject> _soundOn, _soundOff;
    Ref<GameObject> _musicOn, _musicOff;
    Ref<GameObject> _settingsContainer;
    Ref<GameObject> _settingsButton;
    Ref<GameObject> _top;
    Ref<GameObject> _bottom;
    Ref<GameObject> _bottomArea;
    Ref<GameObject> _buyButton;
    Ref<GameObject> _shopButton;
    Ref<GameObject> _doublerPlace;
    Ref<GameObject> _crossPromoPlace;
    Ref<GameObject> _shop;

    void make();

    void tapBuy();
    void tapShop();
    void tapPolicy();
    void tapVibrate();
    void tapSound();
    void tapMusic();
    void tapShowSettings();
    void tapHideSettings();

    void updateNextPrice();
    void updateVibrateIcon();
    void updateSoundIcon();
    void updateMusicIcon();
    // Places the bars clear of the unsafe area and the bottom area above the banner.
    void placeBars();
    // The anchored heights of the top and bottom bars for a safe area (pixels, origin bottom
    // left) on a screen of `screenHeight` pixels drawn at `scale` pixels per canvas unit.
    static glm::vec2 BarHeights(const Rect& safe, float screenHeight, float scale);

    // Whether the sound effects are muted (the speaker switch; preference "soundMute").
    static bool SoundMuted();
    static void SetSoundMuted(bool muted);
    // Whether the music is muted (its own switch; preference "musicMute").
    static bool MusicMuted();
    static void SetMusicMuted(bool muted);

    void update() override;
    void onDestroy() override;

private:
    void listenToRecord();
    void basicBuyUpdate(const std::string& column, const Value& value, bool changed);
    void coinsUpdate(const std::string& column, const Value& value, bool changed);
    void hideShopButtonUntilOffered();
    void slideSettings(float buttonHeight, float containerHeight);
    // Landscape: follows the board with the buttons beside it.
    void placeBesideBoard();

    std::weak_ptr<ZorvaneRow> _lootStatsRow;
    EventHandle _lootStatsHandle;
    std::weak_ptr<ZorvaneRow> _coinRow;
    EventHandle _coinHandle;
    ZorvaneMLPtr _shopML;
    EventHandle _shopMLHandle;
    glm::ivec2 _placedFor{0, 0};
};

// Builds the main screen's layout under `parent`: the root "UIMain" with its UIMain component
// and every named part. Registered as the template "ui/UIMain".
GameObject* buildUIMainLayout(Scene& scene, Transform* parent);
// Places the bottom area's buttons for the screen's shape: in a row under the board in
// portrait; in landscape they follow the board (arrangeBesideBoard).
void arrangeUIMain(UIMain& ui, bool landscape);
// Landscape: the buy button with the doubler above it right of the board, the shop button left
// of it, kept on screen. The board's corners are in the bottom area's own units.
void arrangeBesideBoard(UIMain& ui, glm::vec2 boardMin, glm::vec2 boardMax);

}  // namespace vantrel
