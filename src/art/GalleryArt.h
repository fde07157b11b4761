#pragma once
// The art on one screen for review: every loot level, both platform kinds (empty, with loot,
// with a crate and the hammer), the effects playing in a loop, the rising coin label, icons,
// buttons and panels, the tutorial hands and the backgrounds, laid out on a grid of world
// objects in the xy plane. registerArt() must have run.

#include "engine/physics/Bounds.h"
#include "engine/scene/Scene.h"

namespace vantrel {

// Builds the gallery under `parent` (or at the scene root) and returns the world box it
// covers, for fitting a camera to it.
Bounds layOutArtGallery(Scene& scene, Transform* parent = nullptr);

}  // namespace vantrel
