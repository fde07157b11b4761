#pragma once
// A list view: clones its element template once per row of a game-data table, a record row
// set or a list of maps, hands each clone its data, and scrolls to an element on request. It
// sits on the container whose layout group arranges the elements, inside a scroll view.
//
// The scroll view scrolls with the mouse wheel and by dragging, gliding on after a flick.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/anim/Tween.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "gamedata/TypeRow.h"
#include "store/DataSource.h"

namespace vantrel {

class LayoutGroup;
class RectTransform;
class ScrollRect;
class ZorvaneRowSet;

class MonoTray : public Component {
public:
    // Brings one element into view, then removes itself from it.
    class ScrollToChicklet : public Component {
    public:
        enum class PlacementType { Top = 0, Center = 1, Left = 2 };

        void setChicklet(GameObject* c, PlacementType placementType, std::function<void()> callback,
                         bool allowOverShoot, float duration);
        // The normalized scroll position that brings the element into view.
        glm::vec2 target() const;

    private:
        void scroll();

        PlacementType _placementType = PlacementType::Top;
        Ref<GameObject> _chicklet;
        Ref<GameObject> _parent;      // the scroll view's content
        Ref<ScrollRect> _scrollRect;
        Ref<GameObject> _visibleArea; // the scroll view's rectangle
        std::function<void()> _callback;
        TweenPtr _tween;
        bool _allowOverShoot = false;  // kept; no effect
        bool _vertical = true;
        float _duration = 1.0f;
    };
    using PlacementType = ScrollToChicklet::PlacementType;

    // Settings.
    std::string _uiElement;          // the element's template path
    Ref<GameObject> _emptyMessage;   // optional; shown exactly when there are no elements

    std::vector<GameObject*> fillWith(const std::vector<TypeRowPtr>& typeRows);
    void fillWith(ZorvaneRowSet& rowSet);
    void fillWith(const Value& list);
    void fillWith(const std::vector<DataSource>& dataSources);
    GameObject* createElement(const DataSource* datasource);
    void addElement(GameObject* c, int index);
    void clear();
    void scrollToChicklet(GameObject* c, PlacementType placementType, std::function<void()> callback = {},
                          bool allowOverShoot = false, float duration = 1.0f);
    void scrollToChicklet(int index, PlacementType placementType, std::function<void()> callback = {},
                          bool allowOverShoot = false, float duration = 1.0f);

    void awake() override;
    void updateMessages();

private:
    Ref<LayoutGroup> _grid;
};

}  // namespace vantrel
