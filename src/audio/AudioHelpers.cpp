/*
 * Queues a sound as a callback step with its own copy of the path; a null sequence is ignored.
 */
#include "audio/AudioHelpers.h"

#include "audio/SoundPlayer.h"

namespace vantrel::Helpers {

void AppendSound(const std::shared_ptr<Sequence>& s, const std::string& path, float volume, float pitch,
                 bool forcePlay) {
    if (!s) return;
    s->appendCallback([path, volume, pitch, forcePlay] { SoundPlayer::PlaySound(path, volume, pitch, forcePlay); });
}

}  // namespace vantrel::Helpers
