#pragma once
// The base of everything drawn in the world: sprites, world text, particles. A renderer on
// an object under a canvas is drawn with that canvas, in hierarchy order; every other one is
// drawn by each camera that sees its object's layer, sorted by sorting layer, then sorting
// order, then distance (farther first), then creation.

#include <string>
#include <string_view>

#include "engine/scene/Component.h"
#include "engine/scene/Scene.h"
#include "engine/physics/Bounds.h"
#include "engine/render/RenderSortingLayer.h"

namespace vantrel {

class RenderContext;
struct RenderView;

class Renderer : public Component {
public:
    // The scene lists enabled renderers (Scene::findObjectsOfType reads the list).
    using ListedKind = Renderer;
    int listKind() const override { return Scene::kindId<Renderer>(); }

    int sortingLayerID = 0;
    int sortingOrder = 0;

    const std::string& sortingLayerName() const { return SortingLayer::idToName(sortingLayerID); }
    void setSortingLayerName(std::string_view name) { sortingLayerID = SortingLayer::nameToID(name); }

    // The world box the drawing covers (its centre at the object when it draws nothing).
    virtual Bounds bounds() const = 0;
    // Draws with `alpha` multiplied into every colour (the opacity of enclosing groups).
    virtual void draw(RenderContext& context, const RenderView& view, float alpha) = 0;
};

}  // namespace vantrel
