#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

// Procedural composer: a song is a key, a meter, a chord progression and a choice of instruments and
// patterns; the composer writes melody, harmony, bass and drums from it and renders a seamless stereo loop.
namespace fen::soundsynth {

// Sample rate of the music.
constexpr double kMusicRate = 32000.0;

enum class Scale { Major, Minor, Dorian, Mixolydian, Phrygian, HarmonicMinor };
enum class Voice { None, Brass, Strings, Pad, Choir, Flute, Chip, Bell, Glock, Harp, Lute, Pizzicato };
enum class BassStyle { None, Held, Pulse, Walk, Gallop, Octaves };
enum class DrumStyle { None, Soft, Rock, March, Taiko, Gallop, Tribal, Epic, Timpani };
enum class Comp { Sustain, Stabs };  // how the harmony plays its chords

struct Song {
    std::string_view path;
    std::uint64_t seed;
    double bpm;        // beats per minute
    int beats;         // beats per bar
    int stepsPerBeat;  // grid steps in one beat: 4 for simple meters, 6 for compound (6/8, 12/8)
    int root;          // MIDI note of the tonic, around the middle of the keyboard
    Scale scale;
    std::vector<int> progression;  // chord root as a scale degree (0 = tonic), one chord per bar
    Voice lead;                    // melody in the first phrase of each pair
    Voice answer;                  // melody in the second phrase (None: the lead again)
    int leadOctave;                // melody register relative to `root`, in octaves
    int density;                   // melody rhythm: 0 long notes, 1 moving, 2 busy
    Voice harmony;
    Comp comp;
    Voice arp;
    int arpStep;  // grid steps between arpeggio notes
    BassStyle bass;
    DrumStyle drums;
    double reverb;  // room size 0..1
    double swing;   // delay of the off-beat eighths, as a fraction of a step
};

struct MusicClip {
    std::vector<double> samples;  // interleaved stereo, before normalisation
    int channels = 2;
    double rate = kMusicRate;
    int bars = 0;
};

// Number of bars the loop of `song` spans: a whole number of progressions lasting at least 20.5 s.
int LoopBars(const Song& song);
// Composes and renders the song as a loop whose end joins its start without a seam.
MusicClip Compose(const Song& song);

}  // namespace fen::soundsynth
