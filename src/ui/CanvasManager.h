#pragma once
// Splits the root canvas of the main scene (the object "Canvas") into four stacked layer
// canvases and places interface objects on them: every popup goes onto a layer when it is
// made and sorts above everything already there.

#include <array>

#include "engine/scene/Component.h"
#include "engine/scene/Object.h"

namespace vantrel {

class Canvas;
class GameObject;
class Transform;

class CanvasManager : public Component {
public:
    // Drawn from bottom to top; the sorting layers of the same names keep that order.
    enum class Layer { BottomMost = 0, UI = 1, Modal = 2, TopMost = 3 };
    static constexpr int kLayerCount = 4;
    static const char* layerName(Layer layer);

    static CanvasManager* Singleton() { return sSingleton.get(); }
    // The layer canvas of `layer`, or null before the manager exists.
    static Canvas* Layers(Layer layer);
    static Canvas* RootCanvas();

    // Moves `t` onto `layer` (keeping its local placement), above everything already there:
    // with n objects on the layer (this one included), its own canvas sorts at order
    // 2 x (100 n + 100) and every canvas and particle renderer below it is lifted by 100 n + 100.
    static void SetCanvasLayer(Transform* t, Layer layer);

    void awake() override;
    void onDestroy() override;

private:
    void fitScreen();
    void makeLayers();

    static inline Ref<CanvasManager> sSingleton;
    Ref<Canvas> _rootCanvas;
    std::array<Ref<Canvas>, kLayerCount> _layers;
    static const bool kResets;  // registers the reset of the state above
};

}  // namespace vantrel
