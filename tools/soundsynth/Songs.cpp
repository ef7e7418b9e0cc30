#include "Songs.h"

#include <vector>

namespace fen::soundsynth {

namespace {

// Degrees: 0 = I/i, 1 = ii, 2 = iii/III, 3 = IV/iv, 4 = V/v, 5 = vi/VI, 6 = vii/VII.
const std::vector<Song>& AllSongs() {
    static const auto* songs = new std::vector<Song>{
        // Title: calm and heroic, horn over strings and harp.
        {"Sound/BGM/SceneInit", 101, 80, 4, 4, 62, Scale::Major, {0, 4, 5, 3, 0, 3, 4, 4}, Voice::Brass,
         Voice::Strings, 0, 0, Voice::Strings, Comp::Sustain, Voice::Harp, 2, BassStyle::Held, DrumStyle::Timpani, 0.8,
         0.0},
        // Lobby: relaxed, flute over lute with a light shuffle.
        {"Sound/BGM/SceneLobby", 202, 90, 4, 4, 65, Scale::Major, {0, 5, 1, 4}, Voice::Flute, Voice::None, 1, 1,
         Voice::Pad, Comp::Sustain, Voice::Lute, 2, BassStyle::Walk, DrumStyle::Soft, 0.55, 0.25},
        // Battle 1: taiko and brass in D harmonic minor.
        {"Sound/BGM/SceneBattle_1", 301, 140, 4, 4, 62, Scale::HarmonicMinor, {0, 5, 3, 4}, Voice::Brass,
         Voice::Strings, 0, 1, Voice::Strings, Comp::Sustain, Voice::Pizzicato, 1, BassStyle::Octaves,
         DrumStyle::Taiko, 0.6, 0.0},
        // Battle 2: fast rock beat, strings lead in E minor.
        {"Sound/BGM/SceneBattle_2", 402, 160, 4, 4, 64, Scale::Minor, {0, 6, 5, 6}, Voice::Strings, Voice::Brass, 0,
         1, Voice::Pad, Comp::Stabs, Voice::None, 2, BassStyle::Pulse, DrumStyle::Rock, 0.45, 0.0},
        // Battle 3: a 6/8 gallop in A minor.
        {"Sound/BGM/SceneBattle_3", 503, 112, 2, 6, 57, Scale::Minor, {0, 0, 5, 4, 0, 0, 3, 4}, Voice::Brass,
         Voice::Flute, 1, 1, Voice::Strings, Comp::Sustain, Voice::Harp, 2, BassStyle::Gallop, DrumStyle::Gallop, 0.6,
         0.0},
        // Battle 4: march in C minor with brass stabs.
        {"Sound/BGM/SceneBattle_4", 604, 124, 4, 4, 60, Scale::Minor, {0, 3, 4, 0, 5, 3, 4, 4}, Voice::Brass,
         Voice::Strings, 0, 1, Voice::Brass, Comp::Stabs, Voice::None, 2, BassStyle::Walk, DrumStyle::March, 0.55,
         0.0},
        // Battle 5: a folk skirmish in G dorian, flute and lute.
        {"Sound/BGM/SceneBattle_5", 705, 150, 4, 4, 67, Scale::Dorian, {0, 3, 0, 6}, Voice::Flute, Voice::Brass, 0,
         2, Voice::Pad, Comp::Sustain, Voice::Lute, 1, BassStyle::Octaves, DrumStyle::Rock, 0.5, 0.0},
        // Battle 6: dark and tribal in F# phrygian, choir and toms.
        {"Sound/BGM/SceneBattle_6", 806, 132, 4, 4, 54, Scale::Phrygian, {0, 1, 0, 6}, Voice::Strings, Voice::Choir,
         1, 1, Voice::Choir, Comp::Sustain, Voice::Pizzicato, 2, BassStyle::Pulse, DrumStyle::Tribal, 0.65, 0.0},
        // Battle 7: the fastest, B harmonic minor with timpani.
        {"Sound/BGM/SceneBattle_7", 907, 172, 4, 4, 59, Scale::HarmonicMinor, {0, 3, 4, 0, 5, 1, 4, 4},
         Voice::Strings, Voice::Brass, 1, 2, Voice::Brass, Comp::Stabs, Voice::Pizzicato, 2, BassStyle::Octaves,
         DrumStyle::Epic, 0.55, 0.0},
        // Tutorial: light and playful, glockenspiel over pizzicato.
        {"Sound/BGM/BGMTutorial", 1008, 116, 4, 4, 67, Scale::Major, {0, 3, 4, 0, 5, 1, 4, 4}, Voice::Glock,
         Voice::Flute, 0, 1, Voice::Pad, Comp::Sustain, Voice::Pizzicato, 4, BassStyle::Walk, DrumStyle::Soft, 0.5,
         0.15},
        // Story 1: hopeful dawn.
        {"Sound/BGM/Scenario/1", 1101, 84, 4, 4, 63, Scale::Major, {0, 3, 5, 4}, Voice::Flute, Voice::Strings, 1, 0,
         Voice::Strings, Comp::Sustain, Voice::Harp, 2, BassStyle::Held, DrumStyle::None, 0.75, 0.0},
        // Story 2: setting out, a bright mixolydian tune.
        {"Sound/BGM/Scenario/2", 1202, 108, 4, 4, 57, Scale::Mixolydian, {0, 6, 3, 0}, Voice::Brass, Voice::Flute,
         0, 1, Voice::Strings, Comp::Sustain, Voice::Lute, 2, BassStyle::Walk, DrumStyle::Soft, 0.6, 0.1},
        // Story 3: mystery, bells in 3/4 over a pad.
        {"Sound/BGM/Scenario/3", 1303, 78, 3, 4, 64, Scale::Dorian, {0, 3, 0, 4}, Voice::Bell, Voice::None, 1, 0,
         Voice::Pad, Comp::Sustain, Voice::Glock, 4, BassStyle::Held, DrumStyle::None, 0.85, 0.0},
        // Story 4: rising tension, low ostinato and timpani.
        {"Sound/BGM/Scenario/4", 1404, 100, 4, 4, 60, Scale::HarmonicMinor, {0, 5, 0, 4}, Voice::Strings,
         Voice::Brass, 0, 1, Voice::Pad, Comp::Sustain, Voice::Pizzicato, 2, BassStyle::Pulse, DrumStyle::Timpani,
         0.7, 0.0},
        // Story 5: sombre, choir and slow strings.
        {"Sound/BGM/Scenario/5", 1505, 62, 4, 4, 55, Scale::Minor, {0, 3, 5, 4}, Voice::Strings, Voice::None, 1, 0,
         Voice::Choir, Comp::Sustain, Voice::None, 2, BassStyle::Held, DrumStyle::None, 0.9, 0.0},
        // Story 6: melancholy waltz, flute over harp.
        {"Sound/BGM/Scenario/6", 1606, 70, 3, 4, 57, Scale::Minor, {0, 5, 2, 6}, Voice::Flute, Voice::Strings, 1, 0,
         Voice::Strings, Comp::Sustain, Voice::Harp, 2, BassStyle::Held, DrumStyle::None, 0.8, 0.0},
        // Story 7: resolve, a march gathering strength.
        {"Sound/BGM/Scenario/7", 1707, 118, 4, 4, 64, Scale::Minor, {0, 5, 2, 6}, Voice::Brass, Voice::Strings, 0, 1,
         Voice::Strings, Comp::Sustain, Voice::None, 2, BassStyle::Pulse, DrumStyle::March, 0.6, 0.0},
        // Story 8: triumph, full brass and timpani in C major.
        {"Sound/BGM/Scenario/8", 1808, 120, 4, 4, 60, Scale::Major, {0, 4, 5, 3, 0, 3, 4, 0}, Voice::Brass,
         Voice::Strings, 0, 1, Voice::Strings, Comp::Sustain, Voice::Glock, 2, BassStyle::Octaves, DrumStyle::Epic,
         0.7, 0.0},
    };
    return *songs;
}

}  // namespace

const Song* FindSong(std::string_view path) {
    for (const Song& song : AllSongs()) {
        if (song.path == path) return &song;
    }
    return nullptr;
}

}  // namespace fen::soundsynth
