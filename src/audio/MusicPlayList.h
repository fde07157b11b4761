#pragma once
// The music of one scene context: when it starts, its rule decides whether its playlist
// replaces what the music player plays.

#include "audio/MusicPlayListDefinition.h"
#include "engine/scene/Component.h"

namespace vantrel {

enum class OnContextStart { AlwaysPlay = 0, PlayIfNothingElsePlaying = 1, PlayIfOtherPlaylistPlaying = 2, NoMusic = 3 };

class MusicPlayList : public Component {
public:
    // The rule applied (also by the music player after unmuting without a playlist).
    void startDecision();
    // Plays this context's playlist whatever the rule.
    void forcePlay();

    // Scene set-up (before start).
    OnContextStart _onContextStart = OnContextStart::AlwaysPlay;
    MusicPlayListPtr _playListDefinition;

    void start() override { startDecision(); }
};

}  // namespace vantrel
