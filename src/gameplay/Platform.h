#pragma once
// One platform of the play field: mirrors its row of `platforms`, shows the level of the loot
// standing on it, runs its payout sparkles while it holds loot and shakes when loot lands.
//
// The template ("platform_ordinary", "platform_grass") brings the children this component
// finds by name when it wakes: "shaker" (the part that shakes), "upgrade" (a world text under
// it, the level label), "payoutParticles" (sparkles, may be absent) and "blast" (the coins
// played on a payout).

#include <cstdint>

#include <glm/glm.hpp>

#include "engine/anim/Tween.h"
#include "engine/base/Event.h"
#include "engine/scene/Component.h"
#include "engine/scene/Object.h"
#include "gamedata/TypeRow.h"
#include "store/ZorvaneRow.h"

namespace vantrel {

class GameObject;
class Loot;
class ParticleSystem;
class TextMesh;

class Platform : public Component {
public:
    static constexpr int kLayer = 9;
    static constexpr float kShakeTime = 0.25f;
    static constexpr float kMoveTime = 0.5f;

    // Found by name under the object when the component wakes, unless set before.
    Ref<TextMesh> _upgrade;
    Ref<GameObject> _shaker;
    Ref<GameObject> _payoutParticles;

    const ZorvaneRowPtr& row() const { return _row; }
    // The row's `id`; 0 without a row.
    int32_t id() const;
    // The game-data row of the platform's type, or null.
    TypeRowPtr type() const;
    int32_t typeId() const;
    // The type's "cps_multiplier" (0 when it has none).
    float cpsMultiplier() const;
    // Whether the platform pays at the interval: its multiplier is above 0.
    bool pays() const { return cpsMultiplier() > 0.0f; }
    glm::vec3 physicalLocation() const { return _physicalLocation; }

    // The loot row standing on the platform, or null (a `loot` of 0, or a row that is gone).
    ZorvaneRowPtr lootRow() const;
    // The loot object standing on it, or null.
    Loot* loot() const;
    bool empty() const { return lootId() == 0; }
    int32_t lootId() const;

    void setRow(ZorvaneRowPtr row, int listIndex = 0);
    void rowUpdate(ZorvaneRow& row);
    void particles(bool enabled);
    void shake();
    void moveToPhysicalLocation(glm::vec3 position);
    void updateUpgradeText();
    // The child "blast" particles (coins), played on a payout; null when absent.
    ParticleSystem* blast() const;
    // The colour of the label of a level: white blended toward yellow by level / topLevel.
    static glm::vec4 LevelColor(int level, int topLevel);

    void awake() override;
    void onDestroy() override;

private:
    void detachRow();

    ZorvaneRowPtr _row;
    EventHandle _rowHandle;
    glm::vec3 _physicalLocation{0.0f};
    TweenPtr _moveTween;
    TweenPtr _shakeTween;
};

}  // namespace vantrel
