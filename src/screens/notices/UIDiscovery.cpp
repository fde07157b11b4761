/*
 * Opens the popup for a loot level, plays the loot's entrance and, on the continue tap, puts the
 * rewards and the closing into one sequence. Make creates the object from its template and passes
 * on to make, which shows the model and pauses the combos. tapContinue then appends the hiding,
 * the reveals and a last callback, where finish resumes the combos and runs the caller's callback
 * before the object is destroyed. The flags _tapped, _paused and _finished keep these steps from
 * running twice, and sOpen, shared by the class, follows awake and onDestroy.
 */
#include "screens/notices/UIDiscovery.h"

#include "art/ArtPaths.h"
#include "core/Game.h"
#include "engine/anim/Sequence.h"
#include "engine/anim/Tweens.h"
#include "engine/base/JsonDepth.h"
#include "engine/base/ResetRegistry.h"
#include "engine/platform/Log.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SpriteLibrary.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "gamedata/Localization.h"
#include "gamedata/Settings.h"
#include "gamedata/TypeSelect.h"
#include "gameplay/ComboBuilder.h"
#include "gameplay/GameplayEvents.h"
#include "screens/notices/PopupParts.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

// A fresh engine starts with this class-wide state cleared.
const bool UIDiscovery::kResets = ResetRegistry::add("UIDiscovery", [] {
    sOpen = 0;
});

namespace {

// Local to the stage, where the layout puts the sparks at z -350, so loot and rewards at -300 stay
// 50 units apart from them.
constexpr glm::vec3 kInFront{0.0f, 0.0f, -300.0f};

// With no ComboBuilder registered there is nothing to pause, and the popup works the same.
void pauseCombos(bool b) {
    if (auto* combo = Game::Get<ComboBuilder>()) combo->pause(b);
}

// The callback keeps the bare pointer, so `name` must outlive the sequence; the callers here pass
// string literals.
void sound(const std::shared_ptr<Sequence>& s, const char* name) {
    s->appendCallback([name] { Gameplay::PlaySound(name); });
}

}  // namespace

// When this returns null the callback has already run, so the caller must not run it again.
UIDiscovery* UIDiscovery::Make(int typeId, std::function<void()> callback) {
    GameObject* g = Helpers::Create(kTemplate);
    UIDiscovery* popup = g ? g->getComponent<UIDiscovery>() : nullptr;
    if (!popup) {
        // Without the popup the level's rewards still come.
        if (callback) callback();
        return nullptr;
    }
    popup->make(typeId, std::move(callback));
    return popup;
}

int UIDiscovery::OpenCount() { return sOpen; }

void UIDiscovery::awake() {
    ++sOpen;
    if (auto* b = _continueButton ? _continueButton->getComponent<Button>() : nullptr)
        b->onClick += [this] { tapContinue(); };
}

void UIDiscovery::onDestroy() {
    --sOpen;
    // A popup removed before its end (the scene closing) gives the combos back.
    if (_paused && !_finished) pauseCombos(false);
    _paused = false;
}

// For typeId 7, both [{"type":"cell","rowKey":7}] and the same with "rowKey":"7" match.
bool UIDiscovery::RevealsShop(int typeId) {
    // The expression comes from game data: text that is not JSON, or nests too deep, opens nothing.
    auto ml = json::parseOutside<Value>(Settings::ShopButtonML);
    // The order matters: taking element 0 needs a non-empty array, and the lookups by name below
    // need that element to be an object.
    if (!ml || !ml->is_array() || ml->empty() || !(*ml)[0].is_object()) return false;
    const Value& first = (*ml)[0];
    if (first.value("type", Value()) != "cell" || !first.contains("rowKey")) return false;
    const Value& key = first["rowKey"];
    // dump() would put quotes around a string key, so strings are taken as they are and only other
    // values are dumped.
    std::string text = key.is_string() ? key.get<std::string>() : key.dump();
    return text == std::to_string(typeId);
}

void UIDiscovery::make(int typeId, std::function<void()> callback) {
    _callback = std::move(callback);
    Helpers::SetCanvasLayer(&gameObject(), CanvasManager::Layer::Modal);
    _type = TypeSelect::Select("loots", Value(typeId));
    if (_title) {
        std::string name = Localization::Get("loot." + std::to_string(typeId));
        // The size tag sets the level line smaller than the name; it needs the rich text that the
        // layout turns on for this label.
        _title->text = name + "\n<size=48>" + Localization::Get("common.level", {Value(typeId)}) + "</size>";
    }
    // Without a row or a stage there is no model, but the popup still opens and can be continued;
    // later steps test _model and _type before using them.
    if (_type && _objectContainer) {
        _model = _type->getTemplate("model", &_objectContainer->transform());
        if (_model) {
            Helpers::SetLayerRecursively(_model.get(), PopupParts::kUILayer);
            _model->transform().setLocalPosition(kInFront);
            // Starts at nothing, so the tween below can grow it to kModelScale.
            _model->transform().setLocalScale(glm::vec3(0.0f));
        }
    } else {
        Debug::logError("UIDiscovery: no loot level " + std::to_string(typeId));
    }
    auto s = Tweens::sequence();
    s->setTarget(&gameObject());
    s->appendCallback([sparks = _sparks] {
        if (!sparks) return;
        sparks->transform().setAsLastSibling();  // over the model
        sparks->play();
    });
    sound(s, "goodJob3");
    if (_model) s->append(Tweens::scale(_model->transform(), kModelScale, kRevealTime)->setEase(Ease::OutBack));
    pauseCombos(true);
    // Records that this popup owes the combos a resume; finish and onDestroy both look at it.
    _paused = true;
}

// Puts a reward on the stage at scale 0, where it waits unseen for its turn. A null reward passes
// through, and appendReveal skips it.
GameObject* UIDiscovery::addReward(GameObject* reward) {
    if (!reward || !_objectContainer) return reward;
    reward->transform().setParent(&_objectContainer->transform(), false);
    reward->transform().setLocalScale(glm::vec3(0.0f));
    reward->transform().setLocalPosition(kInFront);
    Helpers::SetLayerRecursively(reward, PopupParts::kUILayer);
    return reward;
}

// Adds one reward's full turn to the end of `s`: 0.5 s growing, 1 s shown, 0.5 s shrinking, so 2 s
// each. Nothing plays here; the callbacks run when the sequence reaches them.
void UIDiscovery::appendReveal(const std::shared_ptr<Sequence>& s, GameObject* reward, float scale,
                               const std::string& caption) {
    if (!reward) return;
    s->appendCallback([sparks = _sparks, text = _caption, caption] {
        if (sparks) {
            // Rewards join the stage on the tap, after make last moved the sparks, so the sparks
            // go to the end again to stay on top.
            sparks->transform().setAsLastSibling();
            sparks->play();
        }
        // All reveals share one caption label, so the text is set when the turn starts and not
        // while the sequence is being built.
        if (text) text->text = caption;
    });
    sound(s, "goodJob2");
    s->append(Tweens::scale(reward->transform(), scale, kRevealTime)->setEase(Ease::OutBack));
    s->appendInterval(kRewardShown);
    s->append(Tweens::scale(reward->transform(), 0.0f, kRevealTime)->setEase(Ease::InBack));
    s->appendCallback([text = _caption] {
        if (text) text->text = "";
    });
}

void UIDiscovery::tapContinue() {
    // A second tap during the sequence would create and reveal the rewards again.
    if (_tapped) return;
    _tapped = true;
    auto s = Tweens::sequence();
    s->setTarget(&gameObject());
    if (_model) s->append(Tweens::scale(_model->transform(), 0.0f, kRevealTime)->setEase(Ease::InBack));
    if (_continueButton) {
        TweenPtr hide = Tweens::scale(_continueButton->transform(), 0.0f, kRevealTime)->setEase(Ease::InBack);
        // Joined, the button shrinks together with the model in one 0.5 s step; without a model it
        // starts that step itself.
        if (_model) s->join(hide);
        else s->append(hide);
    }
    if (_title)
        s->join(Tweens::scale(_title->transform(), 0.0f, kRevealTime)->setEase(Ease::InBack));
    // A missing column counts as 0. With 2 platforms and 1 grass there are three reveals, so the
    // popup closes about 0.5 + 3 * 2 = 6.5 s after the tap.
    int platforms = _type ? _type->getOrDefault<int32_t>("platforms_given", 0) : 0;
    int grass = _type ? _type->getOrDefault<int32_t>("grass_given", 0) : 0;
    for (int i = 0; i < platforms; ++i)
        appendReveal(s, addReward(Helpers::Create(ArtPaths::kPlatformBasicUI)), kModelScale,
                     Localization::Get("discovery.platform"));
    for (int i = 0; i < grass; ++i)
        appendReveal(s, addReward(Helpers::Create(ArtPaths::kPlatformPayingUI)), kModelScale,
                     Localization::Get("discovery.grass"));
    if (_type && RevealsShop(_type->id()) && _objectContainer) {
        GameObject* cart = scene().createUIObject("ShopIcon", &_objectContainer->transform());
        cart->setLayer(PopupParts::kUILayer);
        // 100 units at kShopIconScale 3.5 come to 350 on screen.
        cart->rectTransform()->sizeDelta = {100, 100};
        auto* img = cart->addComponent<Image>();
        img->sprite = SpriteLibrary::load(ArtPaths::kShoppingCart);
        img->preserveAspect = true;
        img->raycastTarget = false;
        cart->transform().setLocalScale(glm::vec3(0.0f));
        appendReveal(s, cart, kShopIconScale, Localization::Get("discovery.shop"));
    }
    // The popup may be gone before the sequence ends, so the callback holds a Ref and checks it.
    Ref<UIDiscovery> self(this);
    s->appendCallback([self] {
        if (!self) return;
        // Finishing comes first: it clears _paused, so onDestroy does not resume the combos a
        // second time, and the caller's callback runs while this popup still counts in OpenCount.
        self->finish();
        self->scene().destroy(&self->gameObject());
    });
}

void UIDiscovery::finish() {
    if (_finished) return;
    _finished = true;
    if (_paused) pauseCombos(false);
    _paused = false;
    // The callback is moved to a local first, so it stays alive while it runs even if it removes
    // this popup.
    if (auto cb = std::move(_callback)) cb();
}

void UIDiscovery::Install() {
    registerLayout();
}

}  // namespace vantrel
