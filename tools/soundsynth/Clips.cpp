/*
 * Renders a catalogue entry to finished file bytes by synthesising, normalising, measuring and
 * encoding it, and maps resource names to paths on disk.
 */
#include "Clips.h"

#include "Composer.h"
#include "Effects.h"
#include "Songs.h"

namespace fen::soundsynth {

namespace {

// Effects share one short-term loudness; music sits a little below them.
constexpr double kEffectLoudDb = -12.0;
constexpr double kEffectCeilingDb = -1.0;
constexpr double kMusicRmsDb = -19.0;
constexpr double kMusicCeilingDb = -1.5;
constexpr float kMusicQuality = -0.1f;

// Hashes the path, so a track keeps the same stream serial on each run. The mask clears the top
// bit, which keeps the value non-negative when EncodeOgg casts it to int.
std::uint32_t Serial(std::string_view path) {
    std::uint32_t h = 2166136261u;
    for (unsigned char c : path) {
        h ^= c;
        h *= 16777619u;
    }
    return h & 0x7fffffffu;
}

}  // namespace

RenderedClip RenderClip(const ClipEntry& entry) {
    RenderedClip clip;
    if (entry.kind == ClipKind::Effect) {
        Buffer buffer = RenderEffect(entry.sort);
        NormaliseEffect(buffer.Data(), kEffectRate, kEffectLoudDb, kEffectCeilingDb);
        // Measured after normalising, so the levels describe the samples that are encoded.
        clip.levels = Measure(buffer.Data(), 1, kEffectRate);
        clip.file = EncodeWav(buffer.Data(), 1, static_cast<int>(kEffectRate));
        return clip;
    }
    const Song* song = FindSong(entry.path);
    // A path without a song gives an empty file and default levels, not an error.
    if (song == nullptr)
        return clip;
    MusicClip music = Compose(*song);
    NormaliseMusic(music.samples, music.channels, kMusicRmsDb, kMusicCeilingDb);
    clip.levels = Measure(music.samples, music.channels, music.rate);
    clip.file =
        EncodeOgg(music.samples, music.channels, static_cast<int>(music.rate), kMusicQuality, Serial(entry.path));
    return clip;
}

std::string SoundFilePath(const std::string& soundDir, const std::string& resourceFile) {
    constexpr std::string_view kPrefix = "Sound/";
    std::string_view rest = resourceFile;
    // Only a leading prefix is removed: "Sound/UI/UIOpen.wav" under "assets/Sound" becomes
    // "assets/Sound/UI/UIOpen.wav".
    if (rest.substr(0, kPrefix.size()) == kPrefix)
        rest.remove_prefix(kPrefix.size());
    return soundDir + "/" + std::string(rest);
}

}  // namespace fen::soundsynth
