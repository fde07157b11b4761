#include "engine/scene/Stage.h"

#include "engine/scene/Routines.h"
#include "engine/scene/Scene.h"

namespace vantrel {

namespace {
// Only a program without the director reaches these: a scene and routines of their own,
// never torn down (so nothing dies after the statics around it).
Scene& orphanScene() {
    // kept across resets: the scene used before any engine exists
    static Scene* s = new Scene();
    return *s;
}
Routines& orphanRoutines() {
    // kept across resets: the routines used before any engine exists
    static Routines* r = new Routines();
    return *r;
}
}  // namespace

Scene& Stage::scene() {
    if (!sScene && sStart) sStart();
    return sScene ? *sScene : orphanScene();
}

Routines& Stage::routines() {
    if (!sRoutines && sStart) sStart();
    return sRoutines ? *sRoutines : orphanRoutines();
}

void Stage::requestQuit() {
    if (sQuit) sQuit();
}

}  // namespace vantrel
