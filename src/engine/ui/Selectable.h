#pragma once
// The base of controls: interactable or not (also switched off by a CanvasGroup above with
// interactable off), and the colour tint of its target graphic by state: normal, highlighted
// (mouse over), pressed, disabled. Tints fade over colors.fadeDuration.

#include "engine/scene/Object.h"
#include "engine/paint/Color.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace vantrel {

class Selectable : public Component,
                   public IPointerDownHandler,
                   public IPointerUpHandler,
                   public IPointerEnterHandler,
                   public IPointerExitHandler {
public:
    enum class Transition { None, ColorTint };
    struct ColorBlock {
        Color normalColor = Colors::white;
        Color highlightedColor{0.96f, 0.96f, 0.96f, 1.0f};
        Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
        Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};
        float colorMultiplier = 1.0f;
        float fadeDuration = 0.1f;
    };

    bool interactable = true;
    Transition transition = Transition::ColorTint;
    ColorBlock colors;
    Ref<Graphic> targetGraphic;  // the Graphic on the same object when unset at creation

    // Interactable here and in every group above.
    bool isInteractable() const;
    bool isPressed() const { return _pressed && _inside; }
    bool isHighlighted() const { return _inside; }

    void awake() override;
    void onEnable() override;
    void onDisable() override;
    void update() override;
    void onPointerDown(PointerEventData& e) override;
    void onPointerUp(PointerEventData& e) override;
    void onPointerEnter(PointerEventData& e) override;
    void onPointerExit(PointerEventData& e) override;

protected:
    Color stateColor() const;

private:
    void snapTint();

    bool _pressed = false;
    bool _inside = false;
    Color _from = Colors::white;
    Color _to = Colors::white;
    float _fade = 1.0f;  // 0..1 through the current fade
};

}  // namespace vantrel
