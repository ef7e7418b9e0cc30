#pragma once

#include <string>
#include <string_view>
#include <vector>

// Every clip the game plays: the effect sounds by sort number and the music tracks, with the volume their
// sound templates carry.
namespace fen::soundsynth {

enum class ClipKind { Effect, Music };

struct ClipEntry {
    int sort;               // the effect sort (1..51); 0 for music
    std::string_view path;  // resource path without extension, e.g. "Sound/Battle/Bow"
    double volume;          // the template's audio source volume
    ClipKind kind;
};

// The 51 effect sounds in sort order.
const std::vector<ClipEntry>& EffectClips();
// The music tracks: title, lobby, seven battle tracks, tutorial and eight story themes.
const std::vector<ClipEntry>& MusicClips();
// Effects followed by music.
std::vector<ClipEntry> AllClips();

// Clip file relative to the assets root: the path plus ".wav" (effects) or ".ogg" (music).
std::string ClipFile(const ClipEntry& entry);
// Template file relative to the assets root: the path plus ".json".
std::string TemplateFile(const ClipEntry& entry);
// Last path segment, used as the template's root node name.
std::string_view NodeName(const ClipEntry& entry);

}  // namespace fen::soundsynth
