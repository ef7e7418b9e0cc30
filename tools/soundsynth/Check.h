#pragma once

#include <ostream>
#include <string>

// Verification of the committed sound files.
namespace fen::soundsynth {

// Checks every catalogue clip under `soundDir`: clip and template present, WAV headers valid, effects
// 0.1 to 2 s long, unclipped and identical to a fresh synthesis, Ogg streams well formed, at least 20 s
// long and at most 200 KB, templates naming the right clip, volume and loop. Reports each fault to `log`
// and returns the number of faults.
int CheckSounds(const std::string& soundDir, std::ostream& log);

}  // namespace fen::soundsynth
