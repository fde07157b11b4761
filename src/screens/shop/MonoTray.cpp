/*
 * Clones the element template for the rows it is given, fills the clones through
 * IDataSourceReceiver, and glides the surrounding scroll view to a chosen element. The fillWith
 * overloads turn their input into DataSources and hand them to createElement, which also refreshes
 * the empty message. Scrolling takes two deferred steps: scrollToChicklet attaches a
 * ScrollToChicklet to the element a frame later, and that component waits another frame before it
 * measures and starts its tween. Ref handles are tested again after these waits, because the tray,
 * the element or the view may be gone by then.
 */
#include "screens/shop/MonoTray.h"

#include <algorithm>

#include "core/Game.h"
#include "engine/anim/Tweens.h"
#include "engine/scene/GameObject.h"
#include "engine/scene/Resources.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/LayoutGroup.h"
#include "engine/ui/RectLayout.h"
#include "engine/ui/ScrollRect.h"
#include "screens/shop/IDataSourceReceiver.h"
#include "store/ZorvaneRowSet.h"

namespace vantrel {

namespace {
// Without a Game the function runs at once, inside the caller, so callers must have set their own
// state before they come here.
void nextFrame(std::function<void()> fn) {
    if (Game* hub = Game::Singleton()) hub->WaitOneFrame(std::move(fn));
    else fn();
}
}  // namespace

void MonoTray::awake() {
    _grid = gameObject().getComponentInChildren<LayoutGroup>();
    if (auto* scroll = gameObject().getComponentInParent<ScrollRect>()) scroll->scrollSensitivity = 25;
    updateMessages();
}

// Looks the grid up again if it is not set, so a fill that comes before awake still finds it. With
// no grid at all the tray counts as empty.
void MonoTray::updateMessages() {
    if (destroyPending()) return;
    if (!_grid) _grid = gameObject().getComponentInChildren<LayoutGroup>();
    if (!_emptyMessage) return;
    bool empty = !_grid || _grid->transform().childCount() == 0;
    _emptyMessage->setActive(empty);
}

std::vector<GameObject*> MonoTray::fillWith(const std::vector<TypeRowPtr>& typeRows) {
    std::vector<GameObject*> out;
    for (const TypeRowPtr& row : typeRows) {
        DataSource source(row);
        // A template that fails to instantiate leaves a null here, so the result keeps one entry
        // per row and callers have to test the entries.
        out.push_back(createElement(&source));
    }
    return out;
}

void MonoTray::fillWith(ZorvaneRowSet& rowSet) {
    for (const ZorvaneRowPtr& row : rowSet.toList()) {
        DataSource source(row);
        createElement(&source);
    }
}

void MonoTray::fillWith(const Value& list) {
    if (!list.is_array()) return;
    for (const Value& item : list) {
        // An item that is no object becomes an empty map, so it still gets its element and
        // positions keep matching the list.
        DataSource source(item.is_object() ? item : Value::object());
        createElement(&source);
    }
}

void MonoTray::fillWith(const std::vector<DataSource>& dataSources) {
    for (const DataSource& source : dataSources) createElement(&source);
}

GameObject* MonoTray::createElement(const DataSource* datasource) {
    GameObject* clone = Resources::instantiate(_uiElement, &transform());
    if (!clone) return nullptr;
    if (datasource)
        for (const auto& c : clone->components())
            if (auto* receiver = dynamic_cast<IDataSourceReceiver*>(c.get())) {
                receiver->receive(*datasource);
                // One receiver per clone is filled, the first found. Leaving at once also means
                // that components added during receive cannot upset the loop.
                break;
            }
    updateMessages();
    return clone;
}

void MonoTray::addElement(GameObject* c, int index) {
    if (!c || !_grid) return;
    c->transform().setParent(&_grid->transform(), false);
    // -1 leaves the element where setParent put it.
    if (index != -1) c->transform().setSiblingIndex(index);
    updateMessages();
}

void MonoTray::clear() {
    if (!_grid) return;
    // Copied, because detaching changes the grid's own list. The children are detached as well as
    // destroyed so that they no longer count in childCount, and elements added right after a clear
    // start at index 0.
    std::vector<Transform*> children = _grid->transform().children();
    for (Transform* child : children) scene().destroy(&child->gameObject());
    for (Transform* child : children) child->setParent(nullptr, false);
    Ref<MonoTray> self(this);
    nextFrame([self] {
        if (self) self->updateMessages();
    });
}

void MonoTray::scrollToChicklet(GameObject* c, PlacementType placementType, std::function<void()> callback,
                                bool allowOverShoot, float duration) {
    Ref<GameObject> target(c);
    nextFrame([target, placementType, callback, allowOverShoot, duration] {
        if (!target) return;
        auto* s = target->addComponent<ScrollToChicklet>();
        s->setChicklet(target.get(), placementType, callback, allowOverShoot, duration);
    });
}

void MonoTray::scrollToChicklet(int index, PlacementType placementType, std::function<void()> callback,
                                bool allowOverShoot, float duration) {
    Ref<MonoTray> self(this);
    nextFrame([self, index, placementType, callback, allowOverShoot, duration] {
        if (!self || !self->_grid) return;
        const auto& children = self->_grid->transform().children();
        // The index is resolved only now, so elements added later in the frame of the call count
        // too. An index out of range ends the request without running the callback.
        if (index < 0 || index >= static_cast<int>(children.size())) return;
        GameObject* c = &children[static_cast<size_t>(index)]->gameObject();
        auto* s = c->addComponent<ScrollToChicklet>();
        s->setChicklet(c, placementType, callback, allowOverShoot, duration);
    });
}

// --- ScrollToChicklet ----------------------------------------------------------------------

void MonoTray::ScrollToChicklet::setChicklet(GameObject* c, PlacementType placementType,
                                             std::function<void()> callback, bool allowOverShoot, float duration) {
    _chicklet = c;
    _placementType = placementType;
    _callback = std::move(callback);
    _allowOverShoot = allowOverShoot;
    _duration = duration;
    ScrollRect* view = c ? c->getComponentInParent<ScrollRect>() : nullptr;
    if (!view) {
        // Outside a scroll view there is nothing to move: the component removes itself and the
        // callback is not run.
        scene().destroy(this);
        return;
    }
    _scrollRect = view;
    _parent = view->content;
    _visibleArea = &view->gameObject();
    _vertical = view->vertical;
    view->setHorizontalNormalizedPosition(0);
    Ref<ScrollToChicklet> self(this);
    nextFrame([self] {
        if (self) self->scroll();
    });
}

glm::vec2 MonoTray::ScrollToChicklet::target() const {
    if (!_chicklet || !_parent || !_parent->rectTransform()) return {0, 0};
    // Elements may have been added since the last layout, so the layout is brought up to date
    // before sizes and positions are read.
    Canvas::forceUpdateCanvases();
    RectTransform& content = *_parent->rectTransform();
    glm::vec2 view = RectLayout::parentSize(content);
    if (_placementType == PlacementType::Center) view *= 0.5f;
    float a = view.x, b = view.y;
    glm::vec2 size = RectLayout::size(content);
    float cw = size.x, ch = size.y;
    // The element's position in the content's local space.
    glm::vec3 local = content.inverseTransformPoint(_chicklet->transform().position());
    float px = local.x, py = local.y;
    auto clamp01 = [](float v) { return std::clamp(v, 0.0f, 1.0f); };
    // Content exactly as large as the view makes the divisor zero. The 0 returned here becomes ny
    // = 1, the top.
    auto safeDiv = [](float n, float d) { return d == 0 ? 0.0f : n / d; };
    float nx = clamp01(safeDiv(px, cw - a));
    // Vertically 1 is the top, and py is negative below the content's origin. Content 2000 high in
    // a view of 1000 with py = -500 gives 0.5 for Top, which the correction below raises to 0.5 +
    // 0.5 * 0.5 = 0.75. For Center b is 500: 1 - 500 / 1500 = 0.667, then 0.667 + 0.667 * 0.25 =
    // 0.833.
    float ny = 1 - clamp01(safeDiv(py, -(ch - b)));
    nx = nx - (1 - nx) * safeDiv(a, cw);
    ny = ny + ny * safeDiv(b, ch);
    // The corrections can leave the range, so both are clamped again: ny = 1 becomes 1 + b / ch,
    // and nx = 0 becomes -a / cw.
    return {clamp01(nx), clamp01(ny)};
}

void MonoTray::ScrollToChicklet::scroll() {
    if (!_chicklet || !_scrollRect) return;
    glm::vec2 to = target();
    Ref<ScrollRect> view = _scrollRect;
    Ref<ScrollToChicklet> self(this);
    // A glide left over from a flick would pull against the tween.
    _scrollRect->stopMovement();
    _tween = Tweens::to<glm::vec2>([view] { return view ? view->normalizedPosition() : glm::vec2(0.0f); },
                                   [view](glm::vec2 p) {
                                       if (view) view->setNormalizedPosition(p);
                                   },
                                   to, _duration, _scrollRect.get());
    _tween->setEase(Ease::OutCubic)->onComplete([self] {
        if (!self) return;
        // Copied out first, because the member goes away with the component. The callback runs
        // last, when this component has already been given up for destruction.
        std::function<void()> callback = self->_callback;
        self->scene().destroy(self.get());
        if (callback) callback();
    });
}

}  // namespace vantrel
