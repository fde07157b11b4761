#pragma once
// Marks the ghost of a shown drag with the names of its two ends, so whoever reads the scene
// (the scene dump, a robot player) knows which drag it stands for.

#include <string>

#include "engine/scene/Component.h"

namespace vantrel {

class TutorialGhost : public Component {
public:
    std::string from;
    std::string to;
};

}  // namespace vantrel
