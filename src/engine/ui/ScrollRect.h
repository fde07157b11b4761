#pragma once
// A scroll view: drags move `content` inside `viewport` (this element when unset), it keeps
// gliding after a flick (inertia, slowed by decelerationRate per second), springs back when
// pulled past an edge (Elastic) or stops there (Clamped), and the mouse wheel scrolls it by
// scrollSensitivity per notch. Usually the viewport carries a RectMask and the content a
// layout group with a ContentSizeFitter.
//
// normalizedPosition runs 0..1 per axis: x 0 shows the content's left edge, y 0 its bottom.

#include <glm/glm.hpp>

#include "engine/base/Event.h"
#include "engine/scene/Object.h"
#include "engine/ui/PointerEvents.h"

namespace vantrel {

class RectTransform;

class ScrollRect : public Component,
                   public IInitializePotentialDragHandler,
                   public IBeginDragHandler,
                   public IDragHandler,
                   public IEndDragHandler,
                   public IScrollHandler {
public:
    enum class MovementType { Unrestricted, Elastic, Clamped };

    Ref<GameObject> content;
    Ref<GameObject> viewport;
    bool horizontal = true;
    bool vertical = true;
    MovementType movementType = MovementType::Elastic;
    float elasticity = 0.1f;
    bool inertia = true;
    float decelerationRate = 0.135f;
    float scrollSensitivity = 1.0f;
    Event<glm::vec2> onValueChanged;

    glm::vec2 velocity() const { return _velocity; }
    void setVelocity(glm::vec2 v) { _velocity = v; }
    void stopMovement() { _velocity = {0, 0}; }
    bool dragging() const { return _dragging; }

    glm::vec2 normalizedPosition();
    void setNormalizedPosition(glm::vec2 p);
    float horizontalNormalizedPosition() { return normalizedPosition().x; }
    void setHorizontalNormalizedPosition(float v);
    float verticalNormalizedPosition() { return normalizedPosition().y; }
    void setVerticalNormalizedPosition(float v);

    void onInitializePotentialDrag(PointerEventData& e) override;
    void onBeginDrag(PointerEventData& e) override;
    void onDrag(PointerEventData& e) override;
    void onEndDrag(PointerEventData& e) override;
    void onScroll(PointerEventData& e) override;
    void update() override;

private:
    struct Box {
        glm::vec2 min{0.0f}, max{0.0f};
        glm::vec2 size() const { return max - min; }
    };
    RectTransform* contentRect() const;
    RectTransform* viewRect() const;
    // Content and view boxes in the view's local space; a content smaller than the view is
    // padded to the view's size about the content's pivot.
    bool bounds(Box& view, Box& contentBox) const;
    glm::vec2 offsetFor(glm::vec2 delta) const;
    void setContentPosition(glm::vec2 p);
    void setNormalized(float value, int axis);

    glm::vec2 _velocity{0.0f};
    glm::vec2 _pointerStart{0.0f};
    glm::vec2 _contentStart{0.0f};
    glm::vec2 _prevPosition{0.0f};
    bool _dragging = false;
    bool _scrolling = false;
    bool _hasPrev = false;
};

}  // namespace vantrel
