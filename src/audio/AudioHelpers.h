#pragma once
// The sound step of animation sequences, beside the game's other helpers.

#include <memory>
#include <string>

#include "engine/anim/Sequence.h"

namespace vantrel::Helpers {

// Appends to `s` a step that, when the sequence reaches it, plays the sound `path` through
// SoundPlayer::PlaySound with the given volume, pitch and force-play and no callback.
void AppendSound(const std::shared_ptr<Sequence>& s, const std::string& path, float volume = 1.0f, float pitch = 1.0f,
                 bool forcePlay = false);

}  // namespace vantrel::Helpers
