/*
 * Scrolls by writing the content's anchoredPosition, with boxes measured in the view's space
 * deciding how far it may go. A drag records its start in onBeginDrag, and onDrag places the
 * content relative to that start. update then does the work over time: it glides or springs back
 * while no drag is on, samples the velocity during one, and raises onValueChanged when the
 * position differs from the last one it saw. The handlers and update share _velocity, _dragging
 * and _scrolling.
 */
#include "engine/ui/ScrollRect.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/base/Time.h"
#include "engine/scene/GameObject.h"
#include "engine/ui/RectLayout.h"

namespace vantrel {

namespace {

// How far the content moves when pulled `over` past an edge of a view `size` long.
float rubberDelta(float over, float size) {
    if (size <= 0) return 0;
    // The result keeps the sign of over and approaches size without reaching it: 100 past the edge
    // of a view 100 long gives about 35.
    return (1.0f - 1.0f / (std::abs(over) * 0.55f / size + 1.0f)) * size * (over < 0 ? -1.0f : 1.0f);
}

// One step of a critically damped spring; velocity is read and written, so the caller must carry
// it from frame to frame. The polynomial stands in for the exponential decay and keeps long frames
// stable.
float smoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    // The floor keeps omega finite when elasticity is zero.
    smoothTime = std::max(0.0001f, smoothTime);
    float omega = 2.0f / smoothTime;
    float x = omega * dt;
    float e = 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target;
    float temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * e;
    float out = target + (change + temp) * e;
    // A step that would pass the target stops on it: from 0 towards 10, a result of 10.4 becomes
    // 10 and the velocity becomes 0.
    if ((target - current > 0.0f) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0.0f;
    }
    return out;
}

}  // namespace

RectTransform* ScrollRect::contentRect() const { return content ? content->rectTransform() : nullptr; }

RectTransform* ScrollRect::viewRect() const {
    if (viewport && viewport->rectTransform()) return viewport->rectTransform();
    return gameObject().rectTransform();
}

bool ScrollRect::bounds(Box& view, Box& box) const {
    RectTransform* c = contentRect();
    RectTransform* v = viewRect();
    if (!c || !v) return false;
    Rect vr = RectLayout::rect(*v);
    view = Box{{vr.x, vr.y}, {vr.x + vr.width, vr.y + vr.height}};
    glm::vec3 corners[4];
    RectLayout::worldCorners(*c, corners);
    glm::mat4 toView = glm::inverse(v->worldMatrix());
    // Starts inside out so that the first corner sets both ends. Taking all four corners gives an
    // enclosing box even for rotated content.
    box.min = glm::vec2(std::numeric_limits<float>::max());
    box.max = glm::vec2(std::numeric_limits<float>::lowest());
    for (auto& w : corners) {
        glm::vec2 p = glm::vec2(toView * glm::vec4(w, 1.0f));
        box.min = glm::min(box.min, p);
        box.max = glm::max(box.max, p);
    }
    glm::vec2 size = box.size(), vsize = view.size();
    for (int a = 0; a < 2; ++a) {
        float extra = vsize[a] - size[a];
        if (extra > 0) {
            // A view 300 high with content 100 high and pivot y 1 lowers min.y by 200 and leaves
            // max.y, so short content rests at the top. Unpadded, it would show a gap at one edge
            // or the other wherever it stood.
            box.min[a] -= extra * c->pivot[a];
            box.max[a] += extra * (1.0f - c->pivot[a]);
        }
    }
    return true;
}

// Returns the correction that closes the gap left after moving the content by delta, or zero when
// there is none. With a view from 0 to 100 and content from 0 to 300, a delta of 20 gives -20.
glm::vec2 ScrollRect::offsetFor(glm::vec2 delta) const {
    glm::vec2 offset{0.0f};
    if (movementType == MovementType::Unrestricted) return offset;
    Box view, box;
    if (!bounds(view, box)) return offset;
    glm::vec2 lo = box.min + delta, hi = box.max + delta;
    if (horizontal) {
        if (lo.x > view.min.x) offset.x = view.min.x - lo.x;
        else if (hi.x < view.max.x) offset.x = view.max.x - hi.x;
    }
    if (vertical) {
        if (hi.y < view.max.y) offset.y = view.max.y - hi.y;
        else if (lo.y > view.min.y) offset.y = view.min.y - lo.y;
    }
    return offset;
}

void ScrollRect::setContentPosition(glm::vec2 p) {
    RectTransform* c = contentRect();
    if (!c) return;
    // A locked axis keeps its present value, whatever the caller computed for it.
    if (!horizontal) p.x = c->anchoredPosition.x;
    if (!vertical) p.y = c->anchoredPosition.y;
    if (p == c->anchoredPosition) return;
    c->anchoredPosition = p;
    // Placing at once updates the transform, which bounds reads through the world matrix;
    // otherwise a later call in the same frame would measure the old position.
    RectLayout::place(*c);
}

glm::vec2 ScrollRect::normalizedPosition() {
    Box view, box;
    if (!bounds(view, box)) return {0, 0};
    glm::vec2 out{0.0f};
    for (int a = 0; a < 2; ++a) {
        float hidden = box.size()[a] - view.size()[a];
        // A view from 0 to 100 over content from -50 to 250 hides 200, so the result is 50 / 200 =
        // 0.25. Content that just fits gives 0 instead of a division by zero.
        out[a] = std::abs(hidden) > 1e-4f ? (view.min[a] - box.min[a]) / hidden : 0.0f;
    }
    return out;
}

// The inverse of normalizedPosition: with 200 hidden, 0.25 wants the content's low edge 50 below
// the view's. The value is not clamped here, and the horizontal and vertical switches are not
// consulted.
void ScrollRect::setNormalized(float value, int axis) {
    RectTransform* c = contentRect();
    Box view, box;
    if (!c || !bounds(view, box)) return;
    float hidden = box.size()[axis] - view.size()[axis];
    float wantMin = view.min[axis] - value * hidden;
    float move = wantMin - box.min[axis];
    if (std::abs(move) < 1e-5f) return;
    // The content moves in the view's space; its anchored position is in its parent's.
    RectTransform* v = viewRect();
    glm::vec3 dir{0.0f};
    dir[axis] = move;
    glm::vec3 world = glm::vec3(v->worldMatrix() * glm::vec4(dir, 0.0f));
    glm::vec2 local = c->parent() ? glm::vec2(glm::inverse(c->parent()->worldMatrix()) * glm::vec4(world, 0.0f))
                                  : glm::vec2(world);
    c->anchoredPosition += local;
    RectLayout::place(*c);
    // Otherwise leftover glide would carry the content off the requested position in the next
    // update.
    _velocity[axis] = 0;
}

void ScrollRect::setNormalizedPosition(glm::vec2 p) {
    setNormalized(p.x, 0);
    setNormalized(p.y, 1);
}
void ScrollRect::setHorizontalNormalizedPosition(float v) { setNormalized(v, 0); }
void ScrollRect::setVerticalNormalizedPosition(float v) { setNormalized(v, 1); }

// Pressing stops a gliding content even if no drag follows.
void ScrollRect::onInitializePotentialDrag(PointerEventData&) { _velocity = {0, 0}; }

void ScrollRect::onBeginDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = contentRect();
    if (!v || !c || !isActiveAndEnabled()) return;
    // From the press, not from where the drag threshold was crossed: the content stays under
    // the finger.
    if (!RectLayout::screenPointToLocalPoint(*v, e.pressPosition, e.pressEventCamera, _pointerStart)) return;
    _contentStart = c->anchoredPosition;
    _dragging = true;
}

void ScrollRect::onDrag(PointerEventData& e) {
    RectTransform* v = viewRect();
    RectTransform* c = contentRect();
    if (!_dragging || !v || !c) return;
    glm::vec2 local;
    if (!RectLayout::screenPointToLocalPoint(*v, e.position, e.pressEventCamera, local)) return;
    // Measured from the start of the drag rather than the last event, so edge corrections do not
    // add up over a long drag.
    glm::vec2 pos = _contentStart + (local - _pointerStart);
    glm::vec2 offset = offsetFor(pos - c->anchoredPosition);
    pos += offset;
    if (movementType == MovementType::Elastic) {
        Box view, box;
        bounds(view, box);
        // Adding offset has put the content exactly on the edge; this gives part of the pull back.
        // Pulled 100 too far right in a view 100 wide, offset is -100 and the content ends about
        // 35 past the edge.
        if (offset.x != 0) pos.x -= rubberDelta(offset.x, view.size().x);
        if (offset.y != 0) pos.y -= rubberDelta(offset.y, view.size().y);
    }
    setContentPosition(pos);
}

void ScrollRect::onEndDrag(PointerEventData&) { _dragging = false; }

void ScrollRect::onScroll(PointerEventData& e) {
    RectTransform* c = contentRect();
    if (!c || !isActiveAndEnabled()) return;
    glm::vec2 d = e.scrollDelta;
    d.y = -d.y;  // the wheel rolled up shows what is above
    if (vertical && !horizontal) {
        // A view that scrolls one way takes the stronger wheel axis, so a sideways wheel also
        // moves a vertical list.
        if (std::abs(d.x) > std::abs(d.y)) d.y = d.x;
        d.x = 0;
    }
    if (horizontal && !vertical) {
        if (std::abs(d.y) > std::abs(d.x)) d.x = d.y;
        d.y = 0;
    }
    glm::vec2 pos = c->anchoredPosition + d * scrollSensitivity;
    if (movementType == MovementType::Clamped) pos += offsetFor(pos - c->anchoredPosition);
    _scrolling = true;
    setContentPosition(pos);
}

void ScrollRect::update() {
    RectTransform* c = contentRect();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    // The velocity sample below divides by dt.
    if (dt <= 0) return;
    glm::vec2 offset = offsetFor({0, 0});
    if (!_dragging && (offset != glm::vec2(0.0f) || _velocity != glm::vec2(0.0f))) {
        glm::vec2 pos = c->anchoredPosition;
        for (int a = 0; a < 2; ++a) {
            if (movementType == MovementType::Elastic && offset[a] != 0) {
                float speed = _velocity[a];
                float smooth = elasticity * (_scrolling ? 3.0f : 1.0f);
                // The target is the position at which the gap closes. A wheel step since the last
                // update triples the smoothing time for this one.
                pos[a] = smoothDamp(c->anchoredPosition[a], c->anchoredPosition[a] + offset[a], speed, smooth, dt);
                if (std::abs(speed) < 1) speed = 0;
                _velocity[a] = speed;
            } else if (inertia) {
                // The rate is what remains after a second, independent of frame rate: 0.135 leaves
                // 13.5 percent after one second and about 37 percent after half.
                _velocity[a] *= std::pow(decelerationRate, dt);
                if (std::abs(_velocity[a]) < 1) _velocity[a] = 0;
                pos[a] += _velocity[a] * dt;
            } else {
                _velocity[a] = 0;
            }
        }
        if (movementType == MovementType::Clamped) pos += offsetFor(pos - c->anchoredPosition);
        setContentPosition(pos);
    }
    if (_dragging && inertia && _hasPrev) {
        glm::vec2 fresh = (c->anchoredPosition - _prevPosition) / dt;
        // Blending evens out jerky frames before a release: at dt 0.02 a fifth of the fresh value
        // is taken. This must run before _prevPosition is updated below.
        _velocity = glm::mix(_velocity, fresh, std::min(1.0f, dt * 10.0f));
    }
    // The first update only records the position and raises no event.
    if (!_hasPrev || c->anchoredPosition != _prevPosition) {
        if (_hasPrev) onValueChanged.raise(normalizedPosition());
        _prevPosition = c->anchoredPosition;
        _hasPrev = true;
    }
    _scrolling = false;
}

}  // namespace vantrel
