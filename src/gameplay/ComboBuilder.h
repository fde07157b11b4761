#pragma once
// Quick merges make a combo: merges whose gaps stay below ComboEndTime are counted, the count
// shows in "comboText" ("x4") once it reaches ComboMin, and a chain that ends with at least
// ComboMin merges plays the "COMBO!" show and sends a hammer to the last merged loot for as
// many seconds as it counted. Discovery popups pause the gap timer while they are open.
// Lives on the hub's object.

#include <cstdint>

#include <glm/glm.hpp>

#include "core/MonoStateMachine.h"
#include "engine/anim/Tween.h"
#include "engine/base/Event.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Loot;
class Text;

class ComboBuilder : public MonoStateMachine {
public:
    static constexpr float kBaseFontSize = 90.0f;
    // The show's length: the reward comes at its end.
    static constexpr float kShowTime = 1.1f;

    Ref<Text> _comboText;

    class StateWaiting : public MonoState<ComboBuilder> {
    public:
        void enter() override;
        void exit() override;

    private:
        void uiCreated();
        EventHandle _ui;
    };
    class StateNoCombo : public MonoState<ComboBuilder> {
    public:
        void enter() override;
        void exit() override;

    private:
        EventHandle _merge;
    };
    class StateComboActive : public MonoState<ComboBuilder> {
    public:
        void with(Loot& first);
        void enter() override;
        void exit() override;
        void onFrame() override;
        void onMerge(Loot& loot);
        void pause(bool b);

        int32_t combo() const { return _combo; }
        float gap() const { return _gap; }
        int32_t paused() const { return _paused; }

    private:
        int32_t _combo = 1;
        float _gap = 0.0f;
        Ref<Loot> _lastLoot;
        int32_t _paused = 0;
        EventHandle _merge;
    };
    class StateRewarding : public MonoState<ComboBuilder> {
    public:
        void with(int32_t combo, Ref<Loot> lastLoot);
        void exit() override;

    private:
        TweenPtr _show;
    };

    // b true opens a pause, false closes one; only while a combo is active.
    void pause(bool b);
    // The running count (0 when no combo is active).
    int32_t combo() const;
    bool rewarding() const;

    void awake() override;

private:
    friend class StateRewarding;
    // Where "comboText" rests between shows, as its layout places it (its anchored position):
    // its local position is only known once a layout pass has run, and moves with the screen.
    glm::vec2 _textHome{0.0f};
    void putTextHome();
};

}  // namespace vantrel
