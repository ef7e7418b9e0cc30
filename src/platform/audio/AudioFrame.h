#pragma once
// The audio module's packet for a sound back end: what plays this frame, and where the game clock says each sound
// is. A back end mixes from it and never looks at the scene.

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/audio/AudioClip.h"

namespace fen {

struct AudioVoice {
    std::int64_t id = 0;  // the source's instance id
    std::shared_ptr<const AudioClip> clip;
    std::int64_t playFrame = 0;    // in the clip's own sample frames
    std::uint64_t jumpSerial = 0;  // a change means the game moved it
    float volume = 1.0f;           // 0 to 1
    bool loop = false;
};

struct AudioFrame {
    // The playing sources with a clip, in the order they began to play.
    std::vector<AudioVoice> voices;
};

}  // namespace fen
