#pragma once
// The review screen of `vantrel --gallery`: every registered template (loot, platforms,
// crate, hammer, effects: whatever Resources::templatePaths() lists, interface templates
// named in a list) in a grid on the play field, each gently animated, over the interface
// widgets of the engine: panels, buttons (one plays "button1" and counts taps, one is
// disabled), rich text, a progress bar, a faded group, a masked scroll view and layout
// groups, with a particle fountain and world text.
//
//   buildGallery(scene)   builds it into `scene` (cameras and canvas included, from
//                         buildMainScenePresentation when the scene has none yet)

namespace vantrel {

class Scene;

void buildGallery(Scene& scene);

}  // namespace vantrel
