#pragma once
// A button: raises onClick when a pointer goes down and up over it while it is interactable.
//
//   auto* b = obj->addComponent<Button>();
//   b->onClick += [this] { tapBuy(); };

#include "engine/base/Event.h"
#include "engine/ui/Selectable.h"

namespace vantrel {

class Button : public Selectable, public IPointerClickHandler {
public:
    Event<> onClick;

    void onPointerClick(PointerEventData& e) override;
};

}  // namespace vantrel
