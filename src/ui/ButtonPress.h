#pragma once
// The feel of the kit's buttons: while a finger holds the button it sinks a little (scaled
// down about its pivot), and springs back when released; while it is not interactable its
// face shows the grey "disabled" sprite and its contents fade. Sits on the button's object
// and reads the button's state every frame, so it needs no events of its own.

#include "engine/paint/Sprite.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Image;
class Selectable;

class ButtonPress : public Component {
public:
    float pressedScale = 0.92f;
    float speed = 22.0f;     // how fast the scale follows, per second (higher is snappier)
    SpritePtr disabledFace;  // shown while not interactable (the face is kept otherwise)

    float currentScale() const { return _scale; }

    void awake() override;
    void onDisable() override;
    void update() override;

private:
    void showFace(bool interactable);

    Ref<Selectable> _button;
    Ref<Image> _face;
    SpritePtr _normalFace;
    glm::vec3 _restScale{1.0f};
    float _scale = 1.0f;
    bool _showsDisabled = false;
};

}  // namespace vantrel
