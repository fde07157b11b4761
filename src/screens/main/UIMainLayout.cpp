// The main screen's layout, in canvas units of the 1080 x 1920 reference screen.
//
//   top bar      the coin balance in the middle with the income under it, the combo text
//                below them, the settings button at the top right (the settings card
//                drops down in its place)
//   bottom area  the shop button, the buy button with the next price, the doubler's place;
//                raised above the banner by Settings::BottomUIOffset
//
// Everything is anchored to the edges or the middle of the screen, so the same layout holds
// in portrait, on tall phones and in a landscape window.

#include "screens/main/UIMain.h"

#include "art/ArtPaths.h"
#include "art/SceneNames.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gameplay/BuyButtonMachine.h"
#include "ui/ButtonPress.h"
#include "ui/CounterLabel.h"
#include "ui/TextTween.h"
#include "ui/Widgets.h"

namespace vantrel {

namespace {

namespace W = Widgets;

constexpr float kTopBarHeight = 170.0f;
constexpr float kBottomAreaHeight = 200.0f;
constexpr float kEdge = 36.0f;  // distance of corner buttons from the screen's edges

GameObject& objectOf(RectTransform* rt) { return rt->gameObject(); }

// A numeric text that counts to each new value, three significant digits and a suffix.
TextTween* counting(Text* text, const std::string& prefix = "", const std::string& suffix = "") {
    return text->gameObject().addComponentWith<TextTween>([&](TextTween& t) {
        t._text = text;
        t._useSigFigs = true;
        t._duration = 0.35f;
        t._ease = Ease::OutQuad;
        t._prefix = prefix;
        t._suffix = suffix;
    });
}

// A square button with only an icon on it.
Button* iconButton(Transform* parent, const std::string& name, const std::string& iconPath, glm::vec2 position,
                   float size) {
    Button* b = W::secondaryButton(parent, name, "", position, {size, size});
    if (Text* caption = W::buttonLabel(b)) caption->gameObject().setActive(false);
    Transform* content = b->transform().find("Content");
    W::icon(content ? content : &b->transform(), "Icon", iconPath, {0, 0}, {size * 0.62f, size * 0.62f});
    return b;
}

// A white caption with the house's dark rim, for texts over the play field.
Text* fieldLabel(Transform* parent, const std::string& text, float size) {
    Text* t = W::bestFitLabel(parent, text, size, Colors::white, 14.0f);
    t->fontStyle = FontStyle::Bold;
    t->outlineColor = Colors::withAlpha(W::Palette::kInk, 0.85f);
    t->outlineWidth = 4.0f;
    return t;
}

void buildTopBar(UIMain& ui, RectTransform* root) {
    RectTransform* top = W::place(W::element(root, "top"), {0, 1}, {1, 1}, {0, 0}, {0, kTopBarHeight});
    top->pivot = {0.5f, 1};
    ui._top = &objectOf(top);

    // The balance, the biggest number on the screen, with the income on a dark tab beside it.
    // One row, so the bar stays inside the band the camera keeps free above the platforms.
    CounterLabel* coins = W::counterLabel(top, "coinPanel", {0, 0}, {460, 120});
    W::place(coins->gameObject().rectTransform(), {0, 1}, {0, 1}, {80 + 230, -kEdge - 60}, {460, 120});
    coins->text->gameObject().setName("coinsText");
    ui._coins = counting(coins->text.get());

    Image* tab = W::plainPanel(top, "cpsPanel", {0, 0}, {0, 0}, Colors::withAlpha(W::Palette::kNight, 0.82f), 40);
    tab->raycastTarget = false;
    W::place(tab->rectTransform(), {0, 1}, {0, 1}, {560 + 160, -kEdge - 60}, {320, 84});
    Text* cps = W::bestFitLabel(&tab->transform(), Localization::Get("main.per_second", {Value(0)}), 50,
                                W::Palette::kAccent, 16);
    cps->fontStyle = FontStyle::Bold;
    cps->rectTransform()->sizeDelta = {-36, -10};
    cps->gameObject().setName(SceneNames::kCpsText);
    // "+" and the language's "{0}/s" around the counting number.
    std::string perSecond = Localization::Get("main.per_second", {Value("\x01")});
    size_t number = perSecond.find('\x01');
    if (number == std::string::npos) perSecond = "\x01/s", number = 0;
    counting(cps, "+" + perSecond.substr(0, number), perSecond.substr(number + 1));

    // Combo messages appear under the bar, over the top of the play field.
    Text* combo = fieldLabel(top, "", 84);
    combo->gameObject().setName(SceneNames::kComboText);
    combo->color = W::Palette::kAccent;
    W::place(combo->rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, -kTopBarHeight - 70}, {900, 110});

    // Settings: the gear, and the card that slides down in its place.
    RectTransform* settings = W::place(W::element(top, "settings"), {1, 1}, {1, 1}, {-kEdge - 65, -kEdge + 6}, {130, 130});
    settings->pivot = {0.5f, 1};
    Button* gear = iconButton(settings, "settingsButton", ArtPaths::kIconSettings, {0, 0}, 130);
    W::place(gear->gameObject().rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, 0}, {130, 130});
    gear->gameObject().rectTransform()->pivot = {0.5f, 1};
    ui._settingsButton = &gear->gameObject();
}

// One line of the settings card: a wide button with an icon and a caption.
Button* settingsRow(Transform* card, const std::string& name, const std::string& caption, const std::string& iconPath,
                    float y) {
    Button* b = W::secondaryButton(card, name, caption, {0, 0}, {440, 130}, iconPath);
    W::place(b->gameObject().rectTransform(), {0.5f, 1}, {0.5f, 1}, {0, y}, {440, 130});
    return b;
}

// A second icon in the same place as the row's own, for the other half of a switch.
GameObject* twinIcon(Button* row, const std::string& onName, const std::string& offName, const std::string& offPath,
                     GameObject*& on) {
    Transform* icon = row->transform().find("Content/Icon");
    on = icon ? &icon->gameObject() : nullptr;
    if (!on) return nullptr;
    on->setName(onName);
    auto* rt = on->rectTransform();
    Image* off = W::icon(rt->parent(), offName, offPath, {0, 0}, rt->sizeDelta);
    W::place(off->rectTransform(), rt->anchorMin, rt->anchorMax, rt->anchoredPosition, rt->sizeDelta);
    return &off->gameObject();
}

void buildSettingsCard(UIMain& ui, UIMain* owner) {
    RectTransform* settings = ui._settingsButton->transform().parent()->gameObject().rectTransform();
    // The switches, then the place of the cross-promotion panel under them.
    const glm::vec2 size{520, 1195};
    Image* card = W::panel(settings, "settingsContainer", {0, 0}, size);
    RectTransform* rt = card->rectTransform();
    // Right-aligned with the gear, hanging from the top edge.
    W::place(rt, {0.5f, 1}, {0.5f, 1}, {0, 0}, size);
    rt->pivot = {(size.x - 65.0f) / size.x, 1};
    ui._settingsContainer = &card->gameObject();

    Text* title = W::bestFitLabel(&card->transform(), Localization::Get("main.settings"), 56, W::Palette::kInk, 28);
    title->fontStyle = FontStyle::Bold;
    W::place(title->rectTransform(), {0, 1}, {1, 1}, {-30, -80}, {-120, 90});

    Button* close = W::closeButton(&card->transform(), "closeSettings", 110);
    close->onClick += [owner] { owner->tapHideSettings(); };

    GameObject* on = nullptr;
    Button* sound = settingsRow(&card->transform(), "soundButton", Localization::Get("main.sound"), ArtPaths::kIconSoundOn, -210);
    ui._soundOff = twinIcon(sound, "soundOn", "soundOff", ArtPaths::kIconSoundOff, on);
    ui._soundOn = on;
    sound->onClick += [owner] { owner->tapSound(); };

    // The music has a switch of its own: effects and music are muted apart.
    Button* music = settingsRow(&card->transform(), "musicButton", Localization::Get("main.music"),
                                ArtPaths::kIconMusicOn, -365);
    ui._musicOff = twinIcon(music, "musicOn", "musicOff", ArtPaths::kIconMusicOff, on);
    ui._musicOn = on;
    music->onClick += [owner] { owner->tapMusic(); };

    Button* vibrate = settingsRow(&card->transform(), "vibrateButton", Localization::Get("main.vibration"),
                                  ArtPaths::kIconVibrateOn, -520);
    ui._vibrateOff = twinIcon(vibrate, "vibrateOn", "vibrateOff", ArtPaths::kIconVibrateOff, on);
    ui._vibrateOn = on;
    vibrate->onClick += [owner] { owner->tapVibrate(); };

    Button* privacy = settingsRow(&card->transform(), "privacyButton", Localization::Get("main.privacy"),
                                  ArtPaths::kIconLock, -675);
    privacy->onClick += [owner] { owner->tapPolicy(); };

    RectTransform* promo = W::place(W::element(&card->transform(), "crossPromo"), {0.5f, 1}, {0.5f, 1}, {0, -960},
                                    {480, 410});
    ui._crossPromoPlace = &objectOf(promo);

    // Parked above the screen (and switched off) until the gear is tapped.
    rt->anchoredPosition.y = UIMain::kParkedHeight;
    card->gameObject().setActive(false);
}

void buildBottomArea(UIMain& ui, RectTransform* root) {
    RectTransform* bottom = W::place(W::element(root, "bottom"), {0, 0}, {1, 0}, {0, 0}, {0, 0});
    bottom->pivot = {0.5f, 0};
    ui._bottom = &objectOf(bottom);
    RectTransform* area = W::place(W::element(bottom, "bottomArea"), {0, 0}, {1, 0}, {0, 0}, {0, kBottomAreaHeight});
    area->pivot = {0.5f, 0};
    ui._bottomArea = &objectOf(area);

    // The buy button: the loot it buys, then the price of the next one with a coin.
    Button* buy = W::primaryButton(area, SceneNames::kCoinContainer, "0", {0, 0}, {520, 184}, ArtPaths::loot(1));
    ui._buyButton = &buy->gameObject();
    Text* price = W::buttonLabel(buy);
    price->gameObject().setName("nextPrice");
    price->alignment = TextAnchor::MiddleLeft;
    price->resizeTextMaxSize = 72;
    price->fontSize = 72;
    RectTransform* prt = price->rectTransform();
    const float coin = 72.0f;
    prt->anchoredPosition.x += (coin + 14) * 0.5f;
    prt->sizeDelta.x -= coin + 14;
    Image* coinIcon = W::icon(prt, "coin", ArtPaths::kIconCoin, {0, 0}, {coin, coin});
    W::place(coinIcon->rectTransform(), {0, 0.5f}, {0, 0.5f}, {-coin * 0.5f - 10, 0}, {coin, coin});
    ui._nextPrice = counting(price);
    // Interactable only while the coins cover that price (the kit greys the face otherwise).
    buy->gameObject().addComponentWith<BuyButtonMachine>([buy](BuyButtonMachine& m) { m._button = buy; });

    // The shop, hidden until the player has come far enough.
    // (Its opacity lives on a holder: the button's own group belongs to its press feel.)
    RectTransform* shopHolder = W::element(area, "shopButton", {-400, 0}, {170, 170});
    ui._shopButton = &objectOf(shopHolder);
    Button* shop = iconButton(shopHolder, "button", ArtPaths::kShoppingCart, {0, 0}, 170);
    Text* shopCaption = fieldLabel(&shop->transform(), Localization::Get("main.shop"), 44);
    W::place(shopCaption->rectTransform(), {0.5f, 0}, {0.5f, 0}, {0, -30}, {220, 56});

    // The doubler brings its own button; this is where it goes.
    ui._doublerPlace = &objectOf(W::element(area, "doubler", {400, 0}, {170, 170}));
}

}  // namespace

void arrangeUIMain(UIMain& ui, bool landscape) {
    auto put = [](const Ref<GameObject>& g, glm::vec2 anchor, glm::vec2 at) {
        if (!g || !g->rectTransform()) return;
        RectTransform* rt = g->rectTransform();
        rt->anchorMin = rt->anchorMax = anchor;
        rt->anchoredPosition = at;
    };
    if (landscape) {
        // Until the board is known: the middle of the bottom area, moved beside the board by
        // arrangeBesideBoard as soon as there is one.
        for (const Ref<GameObject>* g : {&ui._shopButton, &ui._buyButton, &ui._doublerPlace}) put(*g, {0.5f, 0.5f}, {0, 0});
    } else {
        put(ui._shopButton, {0.5f, 0.5f}, {-400, 0});
        put(ui._buyButton, {0.5f, 0.5f}, {0, 0});
        put(ui._doublerPlace, {0.5f, 0.5f}, {400, 0});
    }
}

void arrangeBesideBoard(UIMain& ui, glm::vec2 boardMin, glm::vec2 boardMax) {
    RectTransform* area = ui._bottomArea ? ui._bottomArea->rectTransform() : nullptr;
    if (!area) return;
    // The bottom area's own units have their origin at its bottom centre; its children are
    // anchored at its middle.
    const glm::vec2 size = RectLayout::size(*area);
    const glm::vec2 origin{0.0f, size.y * 0.5f};
    const float halfWidth = size.x * 0.5f;
    const float gap = 60.0f;
    const float middle = (boardMin.y + boardMax.y) * 0.5f;
    auto put = [&](const Ref<GameObject>& g, glm::vec2 centre) {
        RectTransform* rt = g ? g->rectTransform() : nullptr;
        // A button lifted elsewhere (under the tutorial's blocker) comes back on its own.
        if (!rt || rt->parent() != area) return;
        glm::vec2 at = centre - origin;
        const glm::vec2 middleAnchor{0.5f, 0.5f};
        if (rt->anchorMin == middleAnchor && rt->anchorMax == middleAnchor &&
            glm::all(glm::lessThan(glm::abs(rt->anchoredPosition - at), glm::vec2(0.5f))))
            return;  // unchanged: nothing to lay out or draw again
        rt->anchorMin = rt->anchorMax = middleAnchor;
        rt->anchoredPosition = at;
    };
    const glm::vec2 buy{std::min(boardMax.x + gap + 260.0f, halfWidth - kEdge - 260.0f), middle};
    put(ui._buyButton, buy);
    // The doubler above the buy button, clear of its price and of its own caption below it.
    put(ui._doublerPlace, {buy.x, buy.y + 92.0f + 90.0f + 85.0f});
    // The shop button left of the board's lower half (the trash can shows beside its top row).
    const float shopX = std::max(boardMin.x - gap - 85.0f, -halfWidth + kEdge + 85.0f);
    put(ui._shopButton, {shopX, middle - (boardMax.y - boardMin.y) * 0.25f});
}

GameObject* buildUIMainLayout(Scene& scene, Transform* parent) {
    GameObject* rootObject = scene.createUIObject("UIMain", parent);
    if (parent) rootObject->setLayer(parent->gameObject().layer());
    RectTransform* root = W::fill(rootObject->rectTransform());
    auto* ui = rootObject->addComponentWith<UIMain>([&](UIMain& u) {
        buildTopBar(u, root);
        buildSettingsCard(u, &u);
        buildBottomArea(u, root);
    });
    if (auto* gear = ui->_settingsButton.get()) {
        if (auto* b = gear->getComponent<Button>()) b->onClick += [ui] { ui->tapShowSettings(); };
    }
    if (auto* b = ui->_buyButton ? ui->_buyButton->getComponent<Button>() : nullptr) b->onClick += [ui] { ui->tapBuy(); };
    if (auto* b = ui->_shopButton ? ui->_shopButton->getComponentInChildren<Button>() : nullptr)
        b->onClick += [ui] { ui->tapShop(); };
    return rootObject;
}

}  // namespace vantrel
