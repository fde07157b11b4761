#pragma once
// Flying art: makes a number of sprites or models, releases them one after another from a
// source point and flies each to a destination along one of six motion patterns; and a
// registry of named persistent objects.
//
// Every position (from, to) is resolved through ScreenPosition, so it may be an object, a
// transform, an object's name, a JSON list of names, a world point or a screen position.

#include <functional>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "engine/scene/Object.h"
#include "engine/anim/Sequence.h"
#include "ui/SceneHelpers.h"

namespace vantrel {

class GameObject;
class Transform;

class ABAnimation {
public:
    using SequencePtr = std::shared_ptr<Sequence>;
    // Appends the motion of `t` to `s` and returns `s`.
    using AnimationMethod = std::function<SequencePtr(SequencePtr s, Transform& t, glm::vec3 destination, float duration)>;
    using ArtGenerator = std::function<GameObject*()>;
    using OnDestroy = std::function<void(GameObject*)>;

    // Names of objects to fall back on when a screen position cannot be resolved.
    static inline std::vector<std::string> DefaultFallbackLocation;

    // The patterns.
    static SequencePtr Anim_ArcUp(SequencePtr s, Transform& t, glm::vec3 destination, float duration);
    static SequencePtr Anim_ArcDown(SequencePtr s, Transform& t, glm::vec3 destination, float duration);
    static SequencePtr Anim_PopFly(SequencePtr s, Transform& t, glm::vec3 destination, float duration);
    static SequencePtr Anim_PopFly3D_Mild(SequencePtr s, Transform& t, glm::vec3 destination, float duration);
    static SequencePtr Anim_PopFly3D(SequencePtr s, Transform& t, glm::vec3 destination, float duration);
    static SequencePtr Anim_FountainFly3D(SequencePtr s, Transform& t, glm::vec3 destination, float duration);

    // `amount` pieces of art from `from` to `to`, piece i starting i x interval seconds after
    // the others, all placed at the current end of `s`. A piece that has arrived goes to
    // `onDestroy`, or is destroyed when there is none.
    static SequencePtr Burst(SequencePtr s, const AnimationMethod& animationMethod, const ArtGenerator& artGenerator,
                             const ScreenPosition::Source& from, const ScreenPosition::Source& to, int amount,
                             float duration, float interval, OnDestroy onDestroy = nullptr);
    static SequencePtr Burst_Sprite(SequencePtr s, const AnimationMethod& animationMethod, const std::string& spritePath,
                                    const ScreenPosition::Source& from, const ScreenPosition::Source& to, int amount,
                                    float duration, float interval, OnDestroy onDestroy = nullptr);
    static SequencePtr Burst_Model(SequencePtr s, const AnimationMethod& animationMethod, const std::string& modelPath,
                                   const ScreenPosition::Source& from, const ScreenPosition::Source& to, int amount,
                                   float duration, float interval, OnDestroy onDestroy = nullptr);

    // Hides `g` and returns a new sequence whose first step shows it at `from` (resolved now).
    static SequencePtr SetUpArt(GameObject* g, const ScreenPosition::Source& from);
    // An interface image of the sprite at `spritePath` that lets touches through.
    static GameObject* SpriteMaker(const std::string& spritePath);
    // An instance of the template at `modelPath`.
    static GameObject* ModelMaker(const std::string& modelPath);

    // The registry.
    static Transform* PGet(const std::string& name);
    static bool PExists(const std::string& name);
    // The registered object, or a new instance of the template at `templatePath` registered
    // under `name`.
    static Transform* PGetOrCreate(const std::string& name, const std::string& templatePath);
    static void PRegister(const std::string& name, Transform* t);
    static void PDeregister(const std::string& name);
    static void PDestroy(const std::string& name);

    // The random numbers of the patterns; seed for repeatable runs.
    static std::mt19937& Random() { return sRandom; }

private:
    static float range(float lo, float hi);
    static inline std::map<std::string, Ref<GameObject>> sPersistenceRegistry;
    static inline std::mt19937 sRandom{std::random_device{}()};
};

}  // namespace vantrel
