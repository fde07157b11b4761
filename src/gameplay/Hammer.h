#pragma once
// The combo's reward: a hammer that hovers beside a loot and strikes it about eight times a
// second for `duration` seconds, each strike paying half a second of the loot's coins (a full
// second with the doubler). It leaves as soon as its loot's row is deleted: a merge completed,
// the loot trashed or deleted.

#include <memory>

#include <glm/glm.hpp>

#include "engine/anim/Sequence.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class Loot;

class Hammer : public Component {
public:
    static constexpr const char* kTemplate = "hammer";
    // Where the grip hovers, from the loot.
    static constexpr glm::vec3 kOffset{-0.4f, -1.0f, -1.0f};
    static constexpr float kScaleTime = 0.25f;

    // Sends a hammer to `loot` for `combo` seconds; nothing for a loot that is gone or merging.
    // The new hammer, or null.
    static Hammer* HammerFor(Loot* loot, int combo);

    void setLoot(Loot& loot, float duration);
    void hit();
    void cleanUp();
    void lootDeleted(ZorvaneRow& row);

    Loot* loot() const { return _loot.get(); }
    float timeLeft() const { return _timeLeft; }
    bool cleaned() const { return _cleaned; }
    int strikes() const { return _strikes; }

    void update() override;
    void onDestroy() override;

private:
    void stopListening();

    Ref<Loot> _loot;
    ZorvaneRowPtr _row;
    EventHandle _deleted;
    std::shared_ptr<Sequence> _seq;
    float _timeLeft = 0.0f;
    bool _cleaned = false;
    int _strikes = 0;
};

}  // namespace vantrel
