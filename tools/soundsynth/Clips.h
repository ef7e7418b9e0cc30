#pragma once

#include <string>

#include "AudioFiles.h"
#include "Catalogue.h"
#include "Levels.h"

// Turning a catalogue entry into the bytes of its clip file, and where the files go.
namespace fen::soundsynth {

struct RenderedClip {
    Bytes file;     // the .wav or .ogg bytes
    Levels levels;  // of the normalised samples
};

// Synthesizes, normalises and encodes the clip of `entry`.
RenderedClip RenderClip(const ClipEntry& entry);

// Where a file of the given resource-relative name lives under the sound folder `soundDir`
// ("assets/Sound"): the leading "Sound/" of the resource path is that folder.
std::string SoundFilePath(const std::string& soundDir, const std::string& resourceFile);

}  // namespace fen::soundsynth
