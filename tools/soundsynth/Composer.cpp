/*
 * Turns a Song description into a stereo loop of interleaved samples. Compose builds a
 * Composition, whose Render writes melody, harmony, arpeggio, bass and drums in turn, each into
 * its own dry and wet LoopBus. Pitches travel as scale indices, where 7 is an octave, and become
 * MIDI numbers when a note is rendered; times travel as grid steps and become seconds in Time.
 * After all the parts are written, they are levelled against the melody, summed, and given one
 * shared reverb. The parts share a single random generator, so the order of the calls that draw
 * from it is part of the result.
 */
#include "Composer.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <string>

#include "Dsp.h"
#include "Instruments.h"

namespace fen::soundsynth {

namespace {

namespace ins = instrument;

// One rate serves every buffer and frame count here. LoopBus::Add copies samples one for one and
// does not resample, so a sound rendered at another rate would change pitch.
constexpr double kRate = kMusicRate;

// Semitones above the tonic for the seven degrees of each scale. Midi picks the row by casting the
// song's scale to int, so the rows must keep the order of that enum.
const int kScaleSteps[][7] = {
    {0, 2, 4, 5, 7, 9, 11},  // major
    {0, 2, 3, 5, 7, 8, 10},  // natural minor
    {0, 2, 3, 5, 7, 9, 10},  // dorian
    {0, 2, 4, 5, 7, 9, 10},  // mixolydian
    {0, 1, 3, 5, 7, 8, 10},  // phrygian
    {0, 2, 3, 5, 7, 8, 11},  // harmonic minor
};

// Stereo loop that every note is added into; what runs past the end continues at the start, so the
// loop point has no seam.
class LoopBus {
  public:
    // The frame count must be above zero, because Add takes its start position modulo this size.
    explicit LoopBus(std::size_t frames) : m_left(frames), m_right(frames) {}
    std::size_t Frames() const { return m_left.size(); }
    std::vector<float>& Left() { return m_left; }
    std::vector<float>& Right() { return m_right; }

    // Adds a note at start seconds, which must not be negative because it is cast to an unsigned
    // frame number. A start at or past the end of the loop is folded back into it.
    void Add(const Buffer& note, double start, double gain, double pan) {
        const std::size_t frames = m_left.size();
        const auto first = static_cast<std::size_t>(std::llround(start * kRate)) % frames;
        // Equal-power pan: -1 to 1 maps to an angle of 0 to 90 degrees. The factor sqrt(2) makes
        // the centre neutral: at pan 0 both cosine and sine are 0.707, so each side gets exactly
        // gain, while a hard-panned note gets 1.414 times gain on one side and nothing on the
        // other.
        const double angle = (std::clamp(pan, -1.0, 1.0) + 1.0) * kPi / 4.0;
        const double gl = std::cos(angle) * gain * std::sqrt(2.0);
        const double gr = std::sin(angle) * gain * std::sqrt(2.0);
        const auto& data = note.Data();
        std::size_t at = first;
        for (double x : data) {
            m_left[at] += static_cast<float>(x * gl);
            m_right[at] += static_cast<float>(x * gr);
            // Wrapping on each sample, not once per note, lets a sound longer than the whole loop
            // go round several times and pile up on itself.
            if (++at == frames)
                at = 0;
        }
    }

    // Both buses must have the same length: the loop runs over this bus and indexes the other
    // without a check.
    void Mix(const LoopBus& other, double gain) {
        for (std::size_t i = 0; i < m_left.size(); ++i) {
            m_left[i] += static_cast<float>(other.m_left[i] * gain);
            m_right[i] += static_cast<float>(other.m_right[i] * gain);
        }
    }

    // Level of the part while it plays: mean power of the 100 ms windows no more than 40 dB below the
    // loudest, so a sparse part (a drum every other bar) is judged by its hits, not its silences.
    double ActiveRms() const {
        const auto window = static_cast<std::size_t>(0.1 * kRate);
        std::vector<double> powers;
        // A last stretch shorter than one window is left out of the measurement.
        for (std::size_t start = 0; start + window <= m_left.size(); start += window) {
            double sum = 0.0;
            for (std::size_t i = start; i < start + window; ++i) {
                sum += static_cast<double>(m_left[i]) * m_left[i] + static_cast<double>(m_right[i]) * m_right[i];
            }
            // The sum covers two channels, hence the division by twice the window.
            powers.push_back(sum / (2.0 * static_cast<double>(window)));
        }
        const double loudest = powers.empty() ? 0.0 : *std::max_element(powers.begin(), powers.end());
        // Zero means the part never sounds. Render relies on this to skip the part instead of
        // dividing by its level.
        if (loudest <= 0.0)
            return 0.0;
        double sum = 0.0;
        int count = 0;
        for (double p : powers) {
            // These are powers, not amplitudes, so 40 dB is a factor of 1e-4. The loudest window
            // passes its own test, so count is at least 1 in the division below.
            if (p >= loudest * 1e-4) {
                sum += p;
                ++count;
            }
        }
        return std::sqrt(sum / count);
    }

  private:
    std::vector<float> m_left;
    std::vector<float> m_right;
};

// Runs the bus through a reverb twice around the loop and keeps the second lap, whose tail already
// carries what rang on from the end of the first.
void ReverbLoop(LoopBus& send, LoopBus& out, double roomSize) {
    Reverb reverb(kRate, roomSize, 0.45, 0.9);
    const std::size_t frames = send.Frames();
    for (int lap = 0; lap < 2; ++lap) {
        for (std::size_t i = 0; i < frames; ++i) {
            double l = 0.0, r = 0.0;
            reverb.Process(send.Left()[i], send.Right()[i], l, r);
            // The reverb object keeps its state from the first lap. Its output is added to out,
            // not assigned, so the dry mix already there stays.
            if (lap == 1) {
                out.Left()[i] += static_cast<float>(l);
                out.Right()[i] += static_cast<float>(r);
            }
        }
    }
}

// Trim for each voice, applied in Play. A part with a single voice loses this trim again when
// Render levels it by its measured loudness. It matters for the melody, which sets the reference
// level of the mix and can hold two voices, lead and answer, that must sit well against each
// other.
double VoiceGain(Voice voice) {
    switch (voice) {
        case Voice::Brass:
            return 0.5;
        case Voice::Strings:
            return 0.6;
        case Voice::Pad:
            return 0.45;
        case Voice::Choir:
            return 0.55;
        case Voice::Flute:
            return 0.42;
        case Voice::Chip:
            return 0.28;
        case Voice::Bell:
            return 0.5;
        case Voice::Glock:
            return 0.5;
        case Voice::Harp:
            return 0.6;
        case Voice::Lute:
            return 0.55;
        case Voice::Pizzicato:
            return 0.7;
        case Voice::None:
            break;
    }
    return 0.0;
}

// Renders one note. Bell stretches the requested length, while Glock, Harp, Lute and Pizzicato
// ignore it and use a fixed duration, so their notes can ring past the next one. The voices that
// take rng receive the composition's own generator.
Buffer RenderVoice(Voice voice, double midi, double length, Rng& rng) {
    const double hz = MidiToHz(midi);
    switch (voice) {
        case Voice::Brass:
            return ins::Brass(kRate, hz, length, 0.75);
        case Voice::Strings:
            return ins::Strings(kRate, hz, length, rng);
        case Voice::Pad:
            return ins::Pad(kRate, hz, length, rng);
        case Voice::Choir:
            return ins::Choir(kRate, hz, length, rng);
        case Voice::Flute:
            return ins::Flute(kRate, hz, length, rng);
        case Voice::Chip:
            return ins::Chip(kRate, hz, length);
        case Voice::Bell:
            // At least 1.2 s: a 0.5 s note would give 0.75 and is raised to 1.2, while a 1 s note
            // gives 1.5.
            return ins::Bell(kRate, hz, std::max(1.2, length * 1.5));
        case Voice::Glock:
            return ins::Glock(kRate, hz, 0.9);
        case Voice::Harp:
            return ins::Pluck(kRate, hz, 1.8, 0.5, rng);
        case Voice::Lute:
            return ins::Pluck(kRate, hz, 1.0, 0.68, rng);
        case Voice::Pizzicato:
            return ins::Pluck(kRate, hz, 0.32, 0.4, rng);
        case Voice::None:
            break;
    }
    return Buffer(0.0, kRate);
}

// One note of the melody, on the grid of a two-bar motif: its rhythm and the step it takes from the note
// before, so a motif can return over different chords.
struct MotifNote {
    int step;    // from the motif's start
    int length;  // in steps
    int move;    // scale steps from the previous note
    bool rest;
};

// Stable string hash (the standard one may differ between libraries).
std::uint64_t Fnv1a(const std::string& text) {
    std::uint64_t h = 0xcbf29ce484222325ULL;
    // Reading the bytes as unsigned keeps values above 127 from being sign-extended, which would
    // make the hash depend on whether char is signed on the platform.
    for (unsigned char c : text) {
        h ^= c;
        h *= 0x100000001b3ULL;
    }
    return h;
}

// Whether a scale index is a tone of the triad built on `root`.
bool IsChordTone(int index, int root) {
    // The second modulo brings negative differences into 0 to 6, since % keeps the sign in C++.
    // Index -3 on root 0 gives -3, then 4, which is the fifth of the triad.
    const int m = (((index - root) % 7) + 7) % 7;
    return m == 0 || m == 2 || m == 4;
}

// The chord tone nearest `index`, looking first in the direction the melody moves; never `from` itself when
// the melody meant to move.
int ChordToneToward(int index, int root, int direction, int from) {
    // Searches outward one scale step at a time. With root 0, index 3, direction 1 and from 2,
    // index 3 is no chord tone, so 4 is tried next and returned. The seven indices from index - 3
    // to index + 3 contain three chord tones, so one is left even when from is ruled out.
    const int first = direction >= 0 ? 1 : -1;
    for (int d = 0; d < 4; ++d) {
        for (int sign : {first, -first}) {
            const int candidate = index + sign * d;
            if (IsChordTone(candidate, root) && (direction == 0 || candidate != from))
                return candidate;
        }
    }
    return index;
}

// The values index m_dry and m_wet, so kTracks has to stay last as the count.
enum Track { kLead, kHarmony, kArp, kBass, kDrums, kTracks };

// The composer for one song: grid, harmony and the parts it writes.
class Composition {
  public:
    // Fixes the grid and the exact loop length. At 120 bpm with 4 beats of 4 steps, a bar has 16
    // steps of 0.125 s, so 12 bars last 24 s. The total is rounded to frames once, so rounding
    // errors do not add up from bar to bar.
    explicit Composition(const Song& song)
        : m_song(song),
          m_rng(song.seed),
          m_bars(LoopBars(song)),
          m_steps(song.beats * song.stepsPerBeat),
          m_stepSeconds(60.0 / song.bpm / song.stepsPerBeat),
          m_frames(static_cast<std::size_t>(std::llround(m_bars * m_steps * m_stepSeconds * kRate))) {
        for (int p = 0; p < kTracks; ++p) {
            m_dry.emplace_back(m_frames);
            m_wet.emplace_back(m_frames);
        }
    }

    // Call this once per object: the writers add into buses that are never cleared, so a second
    // call would layer a second song on the first. The writers draw from m_rng in this order, so
    // swapping two of them changes the notes of a song with the same seed.
    MusicClip Render() {
        WriteMelody();
        WriteHarmony();
        WriteArpeggio();
        WriteBass();
        WriteDrums();

        // Balance the parts against the melody by their measured levels, then add the room.
        LoopBus mix(m_frames);
        LoopBus send(m_frames);
        // A song without a lead has no melody to measure, so a fixed level of 0.1 takes its place.
        const double reference = m_dry[kLead].ActiveRms() > 0.0 ? m_dry[kLead].ActiveRms() : 0.1;
        for (int p = 0; p < kTracks; ++p) {
            const double level = m_dry[p].ActiveRms();
            if (level <= 0.0)
                continue;
            // Dividing by the measured level cancels how loud the instrument came out and leaves
            // only the chosen distance to the reference. The wet bus gets the same gain, so a part
            // keeps its share of reverb whatever its level.
            const double gain = reference * DbToGain(PartLevelDb(p)) / level;
            mix.Mix(m_dry[p], gain);
            send.Mix(m_wet[p], gain);
        }
        // Must come after the loop, when send holds every part. The dry parts are already in mix
        // and the reverb is laid on top.
        ReverbLoop(send, mix, m_song.reverb);

        MusicClip clip;
        clip.bars = m_bars;
        clip.samples.resize(m_frames * 2);
        for (std::size_t i = 0; i < m_frames; ++i) {
            // Left and right alternate, two floats per frame, without any limiting of peaks.
            clip.samples[2 * i] = mix.Left()[i];
            clip.samples[2 * i + 1] = mix.Right()[i];
        }
        return clip;
    }

  private:
    // Time of a grid step, with swing on the off-beat eighths of simple meters.
    double Time(int bar, double step) const {
        // Bar 1, step 2 with 16 steps of 0.125 s gives 18 * 0.125 = 2.25 s. A swing of 0.2 then
        // delays it by a fifth of a step, to 2.275 s.
        double t = (bar * m_steps + step) * m_stepSeconds;
        const int whole = static_cast<int>(step);
        // Only whole steps halfway through a four-step beat are delayed. Fractional steps, the
        // steps on either side and six-step beats stay straight. All parts take their start times
        // from here, so they swing together.
        if (m_song.stepsPerBeat == 4 && whole == step && whole % 4 == 2)
            t += m_song.swing * m_stepSeconds;
        return t;
    }

    // Chord root of a bar as a scale index kept near the tonic, so the harmony does not jump by octaves.
    int ChordRoot(int bar) const {
        // The progression repeats through the loop and must have at least one entry, because its
        // size is the divisor.
        const int degree = m_song.progression[static_cast<std::size_t>(bar) % m_song.progression.size()];
        // Degrees counted from 0 end up in -3 to 3: degree 4 becomes -3, the same chord tone a
        // fourth below the tonic instead of a fifth above.
        return degree > 3 ? degree - 7 : degree;
    }

    // Turns a scale index into a MIDI note; indices outside 0 to 6 carry into other octaves. With
    // root 60 in major, index -2 at octave 0 wraps to 5 with -1 octave, giving 60 - 12 + 9 = 57.
    // Taking wrapped off first makes the division by 7 exact for negative indices too.
    double Midi(int index, int octave) const {
        const int wrapped = ((index % 7) + 7) % 7;
        const int octaves = (index - wrapped) / 7;
        return m_song.root + 12 * (octave + octaves) + kScaleSteps[static_cast<int>(m_song.scale)][wrapped];
    }

    // Level of each part relative to the melody, in dB, by the song's style.
    double PartLevelDb(int part) const {
        switch (part) {
            case kLead:
                return 0.0;
            case kHarmony:
                return m_song.comp == Comp::Stabs ? -5.0 : -7.0;
            case kArp:
                // Without a lead the arpeggio carries the tune, so it moves up from -7.5 to -2 dB.
                return m_song.lead == Voice::None ? -2.0 : -7.5;
            case kBass:
                return -4.0;
            case kDrums:
                switch (m_song.drums) {
                    case DrumStyle::Soft:
                        return -8.0;
                    case DrumStyle::Timpani:
                        return -6.0;
                    default:
                        return -2.5;
                }
        }
        return 0.0;
    }

    // The wet copy has the dry gain as a factor, so sendLevel is a share of the note and not a
    // level of its own.
    void Add(int part, const Buffer& sound, double start, double gain, double pan, double sendLevel) {
        m_dry[part].Add(sound, start, gain, pan);
        if (sendLevel > 0.0)
            m_wet[part].Add(sound, start, gain * sendLevel, pan);
    }

    // A voice of None returns before anything is rendered, so it draws nothing from the generator.
    void Play(int part, Voice voice, double start, double length, double midi, double gain, double pan,
              double sendLevel) {
        if (voice == Voice::None)
            return;
        const Buffer note = RenderVoice(voice, midi, length, m_rng);
        Add(part, note, start, gain * VoiceGain(voice), pan, sendLevel);
    }

    void Hit(const Buffer& sound, double start, double gain, double pan, double sendLevel) {
        // A small random drop of up to 8 percent keeps repeated hits of one cached sound from
        // being identical. Each hit costs one draw.
        Add(kDrums, sound, start, gain * m_rng.Range(0.92, 1.0), pan, sendLevel);
    }

    // --- Melody ---------------------------------------------------------------------------------

    std::vector<int> Durations() const {
        // Note lengths in steps to draw from, chosen by meter and by density, which must be 0, 1
        // or 2. Repeated entries act as weights: at density 1 in simple meter, two of the six
        // entries are 2, so a third of the draws give that length.
        if (m_song.stepsPerBeat == 6) {
            static const std::vector<int> kCompound[] = {{6, 6, 12, 4, 2}, {2, 2, 4, 6, 2}, {1, 1, 2, 2, 2, 4}};
            return kCompound[m_song.density];
        }
        static const std::vector<int> kSimple[] = {{4, 8, 8, 6, 12, 16}, {2, 2, 4, 4, 6, 8}, {1, 1, 2, 2, 2, 3, 4}};
        return kSimple[m_song.density];
    }

    // One bar of melody rhythm and contour starting at `barStep` within the motif.
    void MakeBar(std::vector<MotifNote>& notes, int barStep, bool cadence) {
        const std::vector<int> durations = Durations();
        int step = 0;
        int direction = m_rng.Chance(0.5) ? 1 : -1;
        while (step < m_steps) {
            int length = durations[static_cast<std::size_t>(m_rng.Int(0, static_cast<int>(durations.size()) - 1))];
            const int left = m_steps - step;
            // Once two beats or less remain, a cadence takes all of them: in a 16-step bar, step 8
            // gets a note of 8. When that point is reached off the beat, the clip below still
            // applies: at step 10 the 6 remaining steps are cut to 2, and step 12 then holds the
            // last 4.
            if (cadence && left <= m_song.stepsPerBeat * 2)
                length = left;
            // No note crosses the bar line, so the bar is filled exactly and each note belongs to
            // one chord.
            length = std::min(length, left);
            // Off the beat a long note would blur the pulse: keep it to the next beat.
            if (step % m_song.stepsPerBeat != 0) {
                length = std::min(length, m_song.stepsPerBeat - step % m_song.stepsPerBeat);
            }
            if (m_rng.Chance(0.3))
                direction = -direction;
            // The later draws override the earlier ones: 8 percent of the notes leap, about 9
            // percent repeat the pitch, and the rest move one step or, less often, two. A changed
            // direction stays in force for the following notes.
            int move = m_rng.Chance(0.75) ? direction : 2 * direction;
            if (m_rng.Chance(0.1))
                move = 0;
            if (m_rng.Chance(0.08))
                move = 4 * direction;  // an occasional leap
            // The first note of a bar always sounds, and a cadence bar has no rests. The chance is
            // drawn only when both conditions allow it.
            const bool rest = step != 0 && !cadence && m_rng.Chance(m_song.density == 0 ? 0.04 : 0.1);
            notes.push_back({barStep + step, length, move, rest});
            step += length;
        }
    }

    // Two bars back to back, with the steps of the second offset by m_steps. Only the second bar
    // can carry the cadence.
    std::vector<MotifNote> MakeMotif(bool cadence) {
        std::vector<MotifNote> notes;
        MakeBar(notes, 0, false);
        MakeBar(notes, m_steps, cadence);
        return notes;
    }

    void WriteMelody() {
        if (m_song.lead == Voice::None)
            return;
        // Phrases of two bars in the order A B A' C: A' keeps A's opening bar, C closes on a long note.
        const std::vector<MotifNote> a = MakeMotif(false);
        const std::vector<MotifNote> b = MakeMotif(false);
        std::vector<MotifNote> a2;
        for (const auto& n : a) {
            if (n.step < m_steps)
                a2.push_back(n);
        }
        MakeBar(a2, m_steps, false);
        const std::vector<MotifNote> c = MakeMotif(true);
        // One round of the four motifs takes eight bars; a shorter loop plays only the first of
        // them. LoopBars returns an even count, so a motif is never cut in half.
        const std::vector<MotifNote>* order[] = {&a, &b, &a2, &c};

        constexpr int kLow = -1;
        constexpr int kHigh = 9;
        const int half = m_bars / 2;
        // Starts on scale index 0, 2 or 4, a tone of the tonic triad. The pitch then runs on
        // through all motifs, so a returning motif keeps its rhythm and moves but can lie at a
        // different height.
        int pitch = 2 * m_rng.Int(0, 2);
        for (int bar = 0; bar < m_bars; bar += 2) {
            const auto& motif = *order[(bar / 2) % 4];
            // The answering voice enters in the second half, and only in loops of eight bars or
            // more.
            const bool second = bar >= half && m_bars >= 8;
            const Voice voice = second && m_song.answer != Voice::None ? m_song.answer : m_song.lead;
            for (const auto& n : motif) {
                const int noteBar = bar + n.step / m_steps;
                const int step = n.step % m_steps;
                // A move that would leave the range is mirrored: from 8, a move of 2 would reach
                // 10, above kHigh, so the melody goes to 6.
                int target = pitch + n.move;
                if (target > kHigh || target < kLow)
                    target = pitch - n.move;
                // Notes on the beat, or at least a beat long, are pulled onto a tone of the chord
                // in their own bar. Short notes between beats may be any scale tone and act as
                // passing notes.
                const bool strong = step % m_song.stepsPerBeat == 0 || n.length >= m_song.stepsPerBeat;
                if (strong)
                    target = ChordToneToward(target, ChordRoot(noteBar), n.move, pitch);
                // The pull onto a chord tone can overshoot the range, so two more steps are
                // allowed on each side before the pitch is cut off.
                pitch = std::clamp(target, kLow - 2, kHigh + 2);
                // Skipped only after the pitch has moved, so the line continues its contour
                // through the rest.
                if (n.rest)
                    continue;
                const double start = Time(noteBar, step);
                // Playing 92 percent of the length leaves a small gap before the next note.
                const double length = n.length * m_stepSeconds * 0.92;
                const double accent = step % m_song.stepsPerBeat == 0 ? 1.0 : 0.85;
                Play(kLead, voice, start, length, Midi(pitch, m_song.leadOctave), accent, 0.05, 0.35);
            }
        }
    }

    // --- Harmony --------------------------------------------------------------------------------

    // Three chord tones plus the root an octave up, in the inversion closest to the previous chord.
    std::vector<int> Voicing(int root, const std::vector<int>& previous) const {
        std::vector<int> best;
        int bestCost = 1 << 30;
        for (int inversion = 0; inversion < 3; ++inversion) {
            // For the IV chord (root 3) after {-7, -5, -3, 0}, the three inversions give {-4, -2,
            // 0, 3} at cost 12, {-2, 0, 3, 5} at cost 21 and {-7, -4, -2, 0} at cost 2. The last
            // one wins, because its outer voices stay in place.
            std::vector<int> tones = {root, root + 2, root + 4};
            for (int k = 0; k < inversion; ++k) {
                tones.push_back(tones.front() + 7);
                tones.erase(tones.begin());
            }
            // Below the melody: the lowest tone from the seventh under the tonic up to the tonic.
            while (tones.front() > -1) {
                for (auto& t : tones)
                    t -= 7;
            }
            while (tones.front() < -7) {
                for (auto& t : tones)
                    t += 7;
            }
            // Doubles the lowest tone an octave up, whichever tone the inversion put there. Every
            // voicing thus has four notes, which the cost and the four pan positions in
            // WriteHarmony count on.
            tones.push_back(tones.front() + 7);
            int cost = 0;
            for (std::size_t i = 0; i < tones.size() && i < previous.size(); ++i)
                cost += std::abs(tones[i] - previous[i]);
            // On equal cost the earlier inversion stays.
            if (cost < bestCost) {
                bestCost = cost;
                best = tones;
            }
        }
        return best;
    }

    void WriteHarmony() {
        if (m_song.harmony == Voice::None)
            return;
        // The first chord is compared with a tonic chord in root position, so the opening voicing
        // is led as well.
        std::vector<int> previous = {-7, -5, -3, 0};
        static const double kPans[] = {-0.45, 0.35, -0.15, 0.5};
        const double gain = m_song.comp == Comp::Stabs ? 0.32 : 0.38;
        for (int bar = 0; bar < m_bars;) {
            const int root = ChordRoot(bar);
            int span = 1;
            // In sustained style, two bars on the same chord become one held note instead of a
            // second attack. A span stops at two bars and does not reach past the end of the loop.
            while (m_song.comp == Comp::Sustain && bar + span < m_bars && ChordRoot(bar + span) == root && span < 2) {
                ++span;
            }
            const std::vector<int> tones = Voicing(root, previous);
            previous = tones;
            std::vector<std::pair<double, double>> hits;  // (step, length in steps)
            if (m_song.comp == Comp::Sustain) {
                hits.push_back({0.0, span * m_steps * 0.98});
            } else {
                const int beat = m_song.stepsPerBeat;
                for (int s = 0; s < m_steps; s += beat) {
                    hits.push_back({static_cast<double>(s), beat * 0.4});
                    // In bars of four beats or more, every second beat gets an extra short stab
                    // three quarters of the way through: with 4 steps per beat, step 4 is followed
                    // by one at step 7.
                    if (m_song.beats >= 4 && (s / beat) % 2 == 1)
                        hits.push_back({s + beat * 0.75, beat * 0.25});
                }
            }
            for (const auto& [step, length] : hits) {
                for (std::size_t v = 0; v < tones.size(); ++v) {
                    const double start = Time(bar, step);
                    Play(kHarmony, m_song.harmony, start, length * m_stepSeconds, Midi(tones[v], 0), gain, kPans[v],
                         0.4);
                }
            }
            bar += span;
        }
    }

    void WriteArpeggio() {
        if (m_song.arp == Voice::None)
            return;
        static const std::vector<int> kPatterns[] = {{0, 1, 2, 3, 4, 3, 2, 1}, {0, 2, 1, 3, 2, 4, 3, 1}, {0, 1, 2, 3}};
        // The seed picks the pattern directly, without a draw. Pattern values index the tones
        // array below, so they must stay under 6.
        const std::vector<int>& pattern = kPatterns[m_song.seed % 3];
        const int octave = m_song.arp == Voice::Glock ? 1 : 0;
        int position = 0;
        for (int bar = 0; bar < m_bars; ++bar) {
            const int root = ChordRoot(bar);
            const int tones[] = {root, root + 2, root + 4, root + 7, root + 9, root + 11};
            for (int s = 0; s < m_steps; s += m_song.arpStep) {
                // The position runs on across bar lines, so a pattern that does not fit the bar
                // shifts against it. With 6 notes in a bar and a pattern of 8, the second bar
                // starts at entry 6.
                const int index = tones[pattern[static_cast<std::size_t>(position++) % pattern.size()]];
                const double accent = s % m_song.stepsPerBeat == 0 ? 1.0 : 0.75;
                // The position has already been advanced, so the first note goes to the right and
                // the following ones alternate.
                const double pan = (position % 2 == 0) ? -0.3 : 0.3;
                Play(kArp, m_song.arp, Time(bar, s), m_song.arpStep * m_stepSeconds * 1.5, Midi(index, octave),
                     0.5 * accent, pan, 0.35);
            }
        }
    }

    // --- Bass -----------------------------------------------------------------------------------

    void BassNote(int bar, double step, double steps, int index, double gain, double snap) {
        const double start = Time(bar, step);
        const Buffer note = ins::Bass(kRate, MidiToHz(Midi(index, -2)), steps * m_stepSeconds, snap);
        Add(kBass, note, start, gain * 0.55, 0.0, 0.03);
    }

    void WriteBass() {
        const int beat = m_song.stepsPerBeat;
        for (int bar = 0; bar < m_bars; ++bar) {
            const int root = ChordRoot(bar);
            // The last bar looks ahead to the first, so a walking line also leads smoothly across
            // the loop point.
            const int next = ChordRoot((bar + 1) % m_bars);
            switch (m_song.bass) {
                case BassStyle::None:
                    break;
                case BassStyle::Held:
                    if (m_song.beats >= 4 && bar % 2 == 1) {
                        BassNote(bar, 0, m_steps / 2.0 * 0.95, root, 1.0, 0.3);
                        BassNote(bar, m_steps / 2.0, m_steps / 2.0 * 0.95, root + 4, 0.9, 0.3);
                    } else {
                        BassNote(bar, 0, m_steps * 0.96, root, 1.0, 0.3);
                    }
                    break;
                case BassStyle::Pulse:
                    for (int s = 0; s < m_steps; s += 2) {
                        BassNote(bar, s, 1.6, root, s % beat == 0 ? 1.0 : 0.8, 0.8);
                    }
                    break;
                case BassStyle::Walk: {
                    // The fourth note lies one scale step from the next root, on the side the line
                    // comes from: root 0 going to 3 plays 0, 2, 4, 2. Beats past the fourth repeat
                    // it, and a three-beat bar ends on the fifth.
                    const int line[] = {root, root + 2, root + 4, next + (next > root ? -1 : 1)};
                    for (int k = 0; k < m_song.beats; ++k) {
                        BassNote(bar, k * beat, beat * 0.85, line[std::min(k, 3)], k == 0 ? 1.0 : 0.85, 0.6);
                    }
                    break;
                }
                case BassStyle::Gallop:
                    for (int k = 0; k < m_song.beats; ++k) {
                        // Six-step beats gallop long-short as 4 + 2 steps; other beats play one
                        // note of two steps and two of one.
                        if (beat == 6) {
                            BassNote(bar, k * beat, 3.6, root, 1.0, 0.8);
                            BassNote(bar, k * beat + 4, 1.8, root, 0.8, 0.8);
                        } else {
                            BassNote(bar, k * beat, 1.8, root, 1.0, 0.8);
                            BassNote(bar, k * beat + 2, 0.9, root, 0.75, 0.8);
                            BassNote(bar, k * beat + 3, 0.9, root, 0.75, 0.8);
                        }
                    }
                    break;
                case BassStyle::Octaves:
                    for (int s = 0; s < m_steps; s += 2) {
                        BassNote(bar, s, 1.7, (s / 2) % 2 == 0 ? root : root + 7, s % beat == 0 ? 1.0 : 0.8, 1.0);
                    }
                    break;
            }
        }
    }

    // --- Drums ----------------------------------------------------------------------------------

    const Buffer& Sound(const std::string& name, int variant) {
        // Each name and variant is rendered once and reused. The returned reference stays valid as
        // more sounds are added, because std::map does not move its elements.
        const std::string key = name + "#" + std::to_string(variant);
        auto found = m_sounds.find(key);
        if (found != m_sounds.end())
            return found->second;
        // Each sound has its own generator, seeded from the song and the key. Its noise therefore
        // does not depend on which drum is asked for first, and rendering it takes no draws from
        // m_rng.
        Rng rng(m_song.seed ^ Fnv1a(key));
        // A name that matches none of the tests below stays an empty buffer and adds nothing to
        // the mix.
        Buffer sound(0.0, kRate);
        const double tonic = MidiToHz(m_song.root - 24);
        if (name == "kick")
            sound = ins::Kick(kRate, 1.0);
        if (name == "snare")
            sound = ins::Snare(kRate, rng, 1.0);
        if (name == "hat")
            sound = ins::HiHat(kRate, rng, false);
        if (name == "openhat")
            sound = ins::HiHat(kRate, rng, true);
        // Here the variant sets the pitch: 0, 1 and 2 pass 90, 125 and 160.
        if (name == "tom")
            sound = ins::Tom(kRate, 90.0 + 35.0 * variant, rng);
        if (name == "taiko")
            sound = ins::Taiko(kRate, rng);
        // Variant 0 is tuned to the tonic two octaves below the root; the others are 1.5 times
        // that, a fifth higher.
        if (name == "timpani")
            sound = ins::Timpani(kRate, variant == 0 ? tonic : tonic * 1.5, rng);
        if (name == "crash")
            sound = ins::Crash(kRate, rng, 1.8);
        if (name == "shaker")
            sound = ins::Shaker(kRate, rng);
        if (name == "tambourine")
            sound = ins::Tambourine(kRate, rng);
        if (name == "frame")
            sound = ins::Frame(kRate, rng);
        return m_sounds.emplace(key, std::move(sound)).first->second;
    }

    void Drum(const std::string& name, int bar, double step, double gain, double pan = 0.0, int variant = -1,
              double sendLevel = 0.12) {
        // Without a given variant, one of three is drawn so that repeats differ. Callers name the
        // variant for toms and timpani, where it decides the pitch.
        const int v = variant >= 0 ? variant : m_rng.Int(0, 2);
        Hit(Sound(name, v), Time(bar, step), gain, pan, sendLevel);
    }

    // Tom run over the last beat, high to low.
    void TomFill(int bar) {
        const int beat = m_song.stepsPerBeat;
        const int from = m_steps - beat;
        for (int s = from, k = 0; s < m_steps; ++s, ++k) {
            // Four steps give variants 2, 2, 1, 0 and six give 2, 2, 1, 1, 0, 0. The pan follows
            // the pitch, from -0.4 for the highest tom to 0.4 for the lowest.
            const int variant = 2 - std::min(2, k * 3 / beat);
            Drum("tom", bar, s, 0.45 + 0.1 * k / beat, 0.4 - 0.4 * variant, variant);
        }
    }

    // Fills the last beat with one hit per step. The gain stops one increment short of gainTo: 0.3
    // to 0.7 over four steps plays 0.3, 0.4, 0.5, 0.6, leaving the peak to the downbeat that
    // follows.
    void SnareRoll(int bar, double gainFrom, double gainTo) {
        const int beat = m_song.stepsPerBeat;
        for (int s = m_steps - beat, k = 0; s < m_steps; ++s, ++k) {
            Drum("snare", bar, s, gainFrom + (gainTo - gainFrom) * k / beat, 0.0);
        }
    }

    // Phrases last four bars: most styles mark the first with a crash and the last with a fill,
    // and several thicken in the second half of the loop. The styles also draw from m_rng with
    // each hit, so adding a hit changes the random details of those after it.
    void WriteDrums() {
        const int beat = m_song.stepsPerBeat;
        for (int bar = 0; bar < m_bars; ++bar) {
            const bool phraseStart = bar % 4 == 0;
            const bool phraseEnd = bar % 4 == 3;
            const bool second = bar >= m_bars / 2;
            switch (m_song.drums) {
                case DrumStyle::None:
                    break;
                case DrumStyle::Soft:
                    for (int s = 0; s < m_steps; s += 2)
                        Drum("shaker", bar, s, s % beat == 0 ? 0.3 : 0.2, -0.3);
                    Drum("frame", bar, 0, 0.6, 0.1);
                    if (m_song.beats >= 4)
                        Drum("frame", bar, 2 * beat, 0.45, 0.1);
                    if (m_song.beats >= 4)
                        Drum("frame", bar, 3 * beat + beat / 2, 0.3, -0.1);
                    if (second) {
                        for (int k = 1; k < m_song.beats; k += 2)
                            Drum("tambourine", bar, k * beat, 0.25, 0.35);
                    }
                    break;
                case DrumStyle::Rock:
                    for (int k = 0; k < m_song.beats; ++k) {
                        if (k % 2 == 0)
                            Drum("kick", bar, k * beat, 0.9);
                        if (k % 2 == 1)
                            Drum("snare", bar, k * beat, 0.7);
                    }
                    // Every other bar gets an extra kick two steps before the third beat. The seed
                    // decides whether that falls on the even or the odd bars.
                    if ((m_song.seed + static_cast<std::uint64_t>(bar)) % 2 == 0)
                        Drum("kick", bar, 2 * beat - 2, 0.6);
                    for (int s = 0; s < m_steps; s += second ? 1 : 2) {
                        Drum("hat", bar, s, s % beat == 0 ? 0.32 : 0.2, 0.35);
                    }
                    if (phraseStart)
                        Drum("crash", bar, 0, 0.35, -0.3);
                    if (phraseEnd)
                        SnareRoll(bar, 0.3, 0.7);
                    break;
                case DrumStyle::March: {
                    static const std::pair<int, double> kPattern[] = {{0, 0.7},   {3, 0.25}, {4, 0.5},   {6, 0.3},
                                                                      {7, 0.3},   {8, 0.6},  {11, 0.25}, {12, 0.5},
                                                                      {14, 0.35}, {15, 0.4}};
                    for (const auto& [s, g] : kPattern) {
                        // The pattern is written for 16 steps, and shorter bars drop what lies
                        // beyond their end. In the last bar of a phrase the final beat is left
                        // free for the roll: with 12 steps, only hits before step 8 remain.
                        if (s < m_steps && !(phraseEnd && s >= m_steps - beat))
                            Drum("snare", bar, s, g * 0.9);
                    }
                    Drum("kick", bar, 0, 0.8);
                    if (m_song.beats >= 4)
                        Drum("kick", bar, 2 * beat, 0.7);
                    if (phraseStart)
                        Drum("crash", bar, 0, 0.3, 0.3);
                    if (phraseEnd)
                        SnareRoll(bar, 0.25, 0.75);
                    break;
                }
                case DrumStyle::Taiko: {
                    static const std::pair<int, double> kPattern[] = {
                        {0, 1.0}, {6, 0.55}, {8, 0.85}, {11, 0.45}, {12, 0.7}};
                    for (const auto& [s, g] : kPattern) {
                        if (s < m_steps && !(phraseEnd && s >= m_steps - beat))
                            Drum("taiko", bar, s, g * 0.8, 0.0, -1, 0.3);
                    }
                    for (int s = 2; s < m_steps; s += 4)
                        Drum("hat", bar, s, 0.16, 0.35);
                    if (second) {
                        for (int k = 1; k < m_song.beats; k += 2)
                            Drum("snare", bar, k * beat, 0.5);
                    }
                    if (phraseStart)
                        Drum("crash", bar, 0, 0.3, -0.3);
                    if (phraseEnd)
                        TomFill(bar);
                    break;
                }
                case DrumStyle::Gallop:
                    for (int k = 0; k < m_song.beats; ++k) {
                        Drum("kick", bar, k * beat, 0.85);
                        if (k % 2 == 1)
                            Drum("snare", bar, k * beat, 0.6);
                        for (int e = 0; e < beat; e += 2)
                            Drum("hat", bar, k * beat + e, e == 0 ? 0.3 : 0.18, 0.35);
                    }
                    if (second)
                        Drum("snare", bar, m_steps - 2, 0.3);
                    if (phraseStart)
                        Drum("crash", bar, 0, 0.35, -0.3);
                    if (phraseEnd)
                        TomFill(bar);
                    break;
                case DrumStyle::Tribal: {
                    static const std::pair<int, int> kToms[] = {{0, 0},  {3, 0},  {6, 0}, {8, 1},
                                                                {10, 0}, {12, 1}, {14, 2}};
                    for (const auto& [s, v] : kToms) {
                        // The second number is the tom variant, so it sets pitch, level and pan
                        // together: variant 0 is the lowest, loudest and furthest right.
                        if (s < m_steps)
                            Drum("tom", bar, s, v == 0 ? 0.6 : 0.45, 0.4 - 0.4 * v, v, 0.25);
                    }
                    for (int s = 0; s < m_steps; ++s)
                        Drum("shaker", bar, s, s % 2 == 0 ? 0.2 : 0.12, -0.35);
                    if (phraseStart)
                        Drum("taiko", bar, 0, 0.9, 0.0, -1, 0.3);
                    if (second && bar % 2 == 1)
                        Drum("taiko", bar, 2 * beat, 0.7, 0.0, -1, 0.3);
                    break;
                }
                case DrumStyle::Epic:
                    Drum("timpani", bar, 0, 0.8, -0.15, 0, 0.3);
                    if (m_song.beats >= 4)
                        Drum("timpani", bar, 2 * beat, 0.55, -0.15, 1, 0.3);
                    Drum("kick", bar, 0, 0.6);
                    for (int k = 1; k < m_song.beats; k += 2)
                        Drum("snare", bar, k * beat, second ? 0.55 : 0.35);
                    if (second) {
                        for (int s = 0; s < m_steps; s += 2)
                            Drum("hat", bar, s, 0.15, 0.35);
                    }
                    if (phraseStart)
                        Drum("crash", bar, 0, 0.4, 0.3, -1, 0.3);
                    if (phraseEnd)
                        SnareRoll(bar, 0.2, 0.7);
                    break;
                case DrumStyle::Timpani:
                    if (bar % 2 == 0)
                        Drum("timpani", bar, 0, 0.6, -0.15, 0, 0.35);
                    if (phraseEnd) {
                        // A roll on the tonic drum that swells into the next phrase: over four
                        // steps the gain goes from 0.15 to about 0.41.
                        for (int s = m_steps - beat, k = 0; s < m_steps; ++s, ++k) {
                            Drum("timpani", bar, s, 0.15 + 0.35 * k / beat, -0.15, 0, 0.35);
                        }
                    }
                    if (phraseStart)
                        Drum("crash", bar, 0, 0.18, 0.3, -1, 0.4);
                    break;
            }
        }
    }

    // Held by reference, so the Song must outlive this object.
    const Song& m_song;
    Rng m_rng;
    // Members are initialised in the order they are declared here. The frame count is computed
    // from the three above it, so it has to stay below them.
    int m_bars;
    int m_steps;
    double m_stepSeconds;
    std::size_t m_frames;
    std::vector<LoopBus> m_dry;  // each part as heard
    std::vector<LoopBus> m_wet;  // what each part sends to the room
    std::map<std::string, Buffer> m_sounds;
};

}  // namespace

// Adds whole progressions until the loop lasts at least 20.5 s, so the harmony always comes round
// complete. With 2 s bars and four chords it goes 4, 8, 12 bars and stops at 24 s. Beats and bpm
// must be positive, or the length would never reach the limit.
int LoopBars(const Song& song) {
    const double bar = song.beats * 60.0 / song.bpm;
    const int chunk = std::max<int>(1, static_cast<int>(song.progression.size()));
    int bars = chunk;
    while (bars * bar < 20.5)
        bars += chunk;
    // Even phrase pairs keep the melody's two-bar motifs whole.
    if (bars % 2 == 1)
        bars *= 2;
    return bars;
}

// Each call builds a new Composition, so no buses, cached sounds or random state carry over from
// one song to the next.
MusicClip Compose(const Song& song) {
    Composition composition(song);
    return composition.Render();
}

}  // namespace fen::soundsynth
