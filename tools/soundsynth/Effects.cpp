/*
 * Builds short mono sound effects from layered tones, noise, struck modes and instrument notes.
 * RenderEffect looks up a recipe by number, gives it a freshly seeded generator and returns the
 * buffer it fills. A recipe allocates its full length first, adds its layers at fixed times, then
 * treats the sum: saturation where used, then reverb where used, and a fade at the end. That order
 * matters, because reverb needs the finished layers and the fade must silence the tail the buffer
 * cuts off. Random draws come from one shared sequence, so adding or moving a draw changes the
 * later ones in that recipe.
 */
#include "Effects.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "Instruments.h"

namespace fen::soundsynth {

namespace {

using Band = Buffer::Band;
namespace ins = instrument;

// Buffers made here and notes requested from the instruments share this rate, because Buffer::Mix
// does not resample.
constexpr double kRate = kEffectRate;

// --- Small recipes shared by several effects ------------------------------------------------------

// Metal body struck once: partials at the given ratios, upper ones quieter and shorter, each detuned a hair.
void Metal(Buffer& b, double start, double f0, const std::vector<double>& ratios, double t60, double gain, Rng& rng) {
    std::vector<Mode> modes;
    for (std::size_t i = 0; i < ratios.size(); ++i) {
        // Higher partials start weaker and die sooner: for the third, k = 2, the amplitude is
        // divided by 1.7 and the decay time by 1.9. Two random numbers are drawn per partial, so
        // lengthening a ratio list shifts the noise that follows.
        const double k = static_cast<double>(i);
        modes.push_back(
            {f0 * ratios[i] * rng.Range(0.995, 1.005), rng.Range(0.6, 1.0) / (1.0 + 0.35 * k), t60 / (1.0 + 0.45 * k)});
    }
    b.Strike(start, modes, gain, 0.0004);
}

// Partial frequencies as multiples of f0. They are not whole multiples, which is what makes the
// sound metallic rather than a musical tone. The first entry is 1.0, so f0 is the lowest partial.
const std::vector<double> kPlate = {1.0, 1.47, 2.09, 2.56, 2.98, 3.62, 4.28, 5.1};
const std::vector<double> kBlade = {1.0, 2.32, 2.76, 4.1, 5.40, 6.7};
const std::vector<double> kCoin = {1.0, 1.59, 2.14, 2.65, 3.16};

// Hollow wooden knock (block, shaft, plank).
void Wood(Buffer& b, double start, double f0, double t60, double gain) {
    // A 520 Hz knock also sounds at about 1336 and 2174 Hz, but those last half and under a third
    // as long, so the end of the knock is nearly a pure tone. It draws no random numbers and can
    // be added without disturbing other layers.
    b.Strike(start, {{f0, 1.0, t60}, {f0 * 2.57, 0.5, t60 * 0.5}, {f0 * 4.18, 0.25, t60 * 0.3}}, gain, 0.0006);
}

// Air moved fast: band-passed noise sweeping from f0 to f1 with a swell in the middle.
void Whoosh(Buffer& b, double start, double length, double f0, double f1, double q, double gain, Rng& rng,
            double peakAt = 0.5) {
    // The gain is the peak of the envelope, reached at length * peakAt: 0.3 s with 0.6 peaks at
    // 0.18 s. A higher q narrows the band and moves the sound from rushing air towards a whistle.
    b.Noise(start, length, rng, Band::Band, Env::Glide(f0, f1, length), q,
            Env({{0.0, 0.0}, {length * peakAt, gain}, {length, 0.0}}), 0.4);
}

// Sharp tick of a hard edge.
void Tick(Buffer& b, double start, double hz, double gain, Rng& rng) {
    // Rendered on its own so that one gain scales noise and tone together.
    Buffer tick(0.03, kRate);
    tick.Noise(0.0, 0.02, rng, Band::Band, Env::Const(hz), 1.2, Env::Perc(0.0003, 0.008));
    tick.Tone(0.0, 0.03, Wave::Sine, Env::Const(hz * 0.5), Env::Perc(0.0005, 0.015), 0.0);
    b.Mix(tick, start, gain);
}

// A note of an instrument voice mixed in.
void Put(Buffer& b, double start, const Buffer& note, double gain) {
    // The note arrives fully rendered, and whatever runs past the end of b is lost.
    b.Mix(note, start, gain);
}

// Several short glass bells.
void Sparkle(Buffer& b, double start, double length, int count, double lowHz, double highHz, double gain, Rng& rng) {
    for (int i = 0; i < count; ++i) {
        // The exponent crowds the bells towards the start: a draw of 0.5 lands at 0.41 of the
        // length rather than in the middle.
        const double t = start + length * std::pow(rng.Uniform(), 1.3);
        // Spreads the bells evenly in pitch rather than in Hz: between 2500 and 5000 Hz a draw of
        // 0.5 gives about 3536 Hz, half an octave up.
        const double hz = lowHz * std::pow(highHz / lowHz, rng.Uniform());
        Put(b, t, ins::Glock(kRate, hz, rng.Range(0.15, 0.4)), gain * rng.Range(0.4, 1.0));
    }
}

// A chord of bells.
void BellChord(Buffer& b, double start, std::initializer_list<double> notes, double decay, double gain,
               double strum = 0.0) {
    // With strum at 0 the notes sound together; with 0.03 three notes start 0, 0.03 and 0.06 s
    // after the chord begins.
    double t = start;
    for (double note : notes) {
        Put(b, t, ins::Bell(kRate, MidiToHz(note), decay), gain);
        t += strum;
    }
}

// A phrase of brass notes: (start, midi note, length).
struct BrassNote {
    // Seconds from the start of the buffer, not from the previous note, so notes with equal starts
    // form a chord.
    double start;
    double note;
    double length;
};
void BrassLine(Buffer& b, std::initializer_list<BrassNote> notes, double gain, double brightness = 1.0) {
    for (const auto& n : notes) {
        Put(b, n.start, ins::Brass(kRate, MidiToHz(n.note), n.length, brightness), gain);
    }
}

// Multiplies the buffer by an amplitude modulation between 1 - depth and 1 at `hz`.
void Tremolo(Buffer& b, double hz, double depth) {
    // The swing counts from the start of the buffer and touches all of it. Callers therefore apply
    // it to a separate buffer and mix that in, so other layers keep a steady level. Depth 0.9
    // swings between 0.1 and 1.
    auto& d = b.Data();
    for (std::size_t i = 0; i < d.size(); ++i) {
        const double t = static_cast<double>(i) / kRate;
        d[i] *= 1.0 - depth * 0.5 * (1.0 + std::sin(kTwoPi * hz * t));
    }
}

// --- The effects ---------------------------------------------------------------------------------

Buffer MoveEffect(Rng& rng) {
    Buffer b(0.45, kRate);
    Whoosh(b, 0.0, 0.3, 500.0, 2600.0, 1.4, 0.9, rng, 0.6);
    // Slides from 659 up to 880 Hz in 50 ms, starting 20 ms after the knock below.
    b.Tone(0.12, 0.25, Wave::Triangle, Env::Glide(MidiToHz(76), MidiToHz(81), 0.05), Env::Perc(0.004, 0.2), 0.0);
    Wood(b, 0.1, 520.0, 0.08, 0.35);
    b.AddReverb(0.3, 0.5, 0.25);
    b.Fade(0.002, 0.04);
    return b;
}

// The falling sine gives the snap of the click. The triangle starts at phase 0.25, where its wave
// crosses zero, instead of at its peak.
Buffer UIClick(Rng& rng) {
    Buffer b(0.12, kRate);
    b.Tone(0.0, 0.1, Wave::Sine, Env::Glide(1500.0, 1050.0, 0.012), Env::Perc(0.001, 0.05));
    b.Tone(0.0, 0.06, Wave::Triangle, Env::Const(700.0), Env::Perc(0.001, 0.03), 0.25);
    b.Noise(0.0, 0.02, rng, Band::Band, Env::Const(4200.0), 1.5, Env::Perc(0.0003, 0.008));
    b.Fade(0.0005, 0.02);
    return b;
}

// Three cycles of a high and a low tone. Each tone lasts 0.19 s but the next starts after 0.18 s,
// so they cross for 10 ms without a gap. The last one ends at 1.21 s, which leaves 0.34 s for the
// reverb. The generator is unused, but the recipe table needs the parameter.
Buffer Alarm(Rng&) {
    Buffer b(1.55, kRate);
    for (int i = 0; i < 3; ++i) {
        const double t = 0.42 * i;
        for (int half = 0; half < 2; ++half) {
            const double hz = half == 0 ? 988.0 : 740.0;
            const double s = t + 0.18 * half;
            b.FilteredTone(s, 0.19, Wave::Square, Env::Const(hz),
                           Env({{0.0, 0.0}, {0.01, 0.45}, {0.16, 0.4}, {0.19, 0.0}}), Env::Const(2600.0), 0.9);
            // A sine one octave lower gives body to the filtered square.
            b.Tone(s, 0.19, Wave::Sine, Env::Const(hz * 0.5),
                   Env({{0.0, 0.0}, {0.01, 0.3}, {0.16, 0.28}, {0.19, 0.0}}));
        }
    }
    b.AddReverb(0.5, 0.4, 0.3);
    b.Fade(0.002, 0.15);
    return b;
}

Buffer ShipExplosion(Rng& rng) {
    Buffer b(1.9, kRate);
    // The blast: a sub drop under a roar of dark noise that closes down as it fades.
    b.Tone(0.0, 1.5, Wave::Sine, Env::Glide(95.0, 32.0, 0.9), Env::Perc(0.003, 1.1));
    // Kept in its own buffer because Noise takes no separate gain, and the low-passed noise is
    // raised 2.5 times when mixed in.
    Buffer roar(1.8, kRate);
    roar.Noise(0.0, 1.8, rng, Band::Low, Env::Glide(5000.0, 180.0, 1.4), 0.8, Env::Perc(0.004, 1.6), 0.9);
    b.Mix(roar, 0.0, 2.5);
    b.Noise(0.0, 0.12, rng, Band::High, Env::Const(2500.0), 0.7, Env::Perc(0.0005, 0.08));
    // Splintering planks and crackle.
    for (int i = 0; i < 26; ++i) {
        // The power bunches the cracks near the blast: a draw of 0.5 gives about 0.35 s, although
        // the range runs to 1.13 s.
        const double t = 0.03 + 1.1 * std::pow(rng.Uniform(), 1.8);
        // Later cracks are quieter. At the latest time, 1.13 s, the level is still about 0.07, so
        // it can't turn negative.
        const double level = 0.5 * (1.0 - t / 1.3);
        Buffer crack(0.03, kRate);
        crack.Noise(0.0, 0.03, rng, Band::Band, Env::Const(rng.Range(1200.0, 4500.0)), 2.0, Env::Perc(0.0005, 0.02),
                    0.0);
        b.Mix(crack, t, 0.5 * level);
        // Nine of the 26 cracks also get a wooden knock. The extra draw for its pitch happens just
        // in those rounds.
        if (i % 3 == 0)
            Wood(b, t, rng.Range(180.0, 420.0), 0.12, level * 0.6);
    }
    // Saturation squeezes the loud overlap of sub, roar and cracks, and comes before the reverb so
    // that the room tail itself stays undistorted.
    b.Saturate(1.8);
    b.AddReverb(0.75, 0.5, 0.35);
    b.Fade(0.001, 0.3);
    return b;
}

// The wooden knock carries the sound; the sine and the noise are gone within a few hundredths of a
// second and just sharpen its start.
Buffer UIBtnClick(Rng& rng) {
    Buffer b(0.16, kRate);
    Wood(b, 0.0, 640.0, 0.11, 0.8);
    b.Tone(0.0, 0.05, Wave::Sine, Env::Glide(1300.0, 900.0, 0.01), Env::Perc(0.0005, 0.025), 0.0);
    b.Noise(0.0, 0.02, rng, Band::Band, Env::Const(3200.0), 1.2, Env::Perc(0.0003, 0.006));
    b.Fade(0.0005, 0.03);
    return b;
}

// The second string is tuned slightly off the octave, 208.5 against 208 Hz, so the two don't fuse
// completely. Explicit lengths let both ring longer than the default of 1.1 times t60. The
// triangle drops to 104 Hz, the pitch of the main string.
Buffer Bow(Rng& rng) {
    Buffer b(0.65, kRate);
    b.PluckString(0.0, 104.0, 0.45, 0.75, 1.0, rng, 0.6);
    b.PluckString(0.0, 208.5, 0.25, 0.6, 0.35, rng, 0.4);
    b.Tone(0.0, 0.35, Wave::Triangle, Env::Glide(190.0, 104.0, 0.05), Env::Perc(0.001, 0.22), 0.0);
    b.Noise(0.0, 0.03, rng, Band::Band, Env::Const(2200.0), 1.5, Env::Perc(0.0003, 0.015));
    Wood(b, 0.0, 230.0, 0.09, 0.5);
    Whoosh(b, 0.02, 0.25, 2500.0, 1200.0, 2.5, 0.25, rng, 0.3);
    b.Fade(0.0005, 0.08);
    return b;
}

// The swing peaks at 0.105 s and is still fading when the blades meet at 0.13 s, so the motion
// leads straight into the hit. If the hit time changes, the metal and the noise burst must move
// together.
Buffer AttackInfantry(Rng& rng) {
    Buffer b(0.8, kRate);
    Whoosh(b, 0.0, 0.14, 700.0, 2800.0, 1.6, 0.7, rng, 0.75);
    Metal(b, 0.13, 1240.0, kBlade, 0.6, 0.55, rng);
    Metal(b, 0.13, 1570.0, kPlate, 0.35, 0.35, rng);
    b.Noise(0.13, 0.08, rng, Band::High, Env::Const(3000.0), 0.7, Env::Perc(0.0003, 0.05));
    b.AddReverb(0.35, 0.5, 0.2);
    b.Fade(0.002, 0.1);
    return b;
}

// The same plan as the sword blow with a duller end: the swing peaks at 0.136 s, and wood, low
// noise and a falling thump all land at 0.16 s.
Buffer AttackSpear(Rng& rng) {
    Buffer b(0.45, kRate);
    Whoosh(b, 0.0, 0.17, 380.0, 1900.0, 1.8, 0.9, rng, 0.8);
    Wood(b, 0.16, 190.0, 0.12, 0.7);
    b.Noise(0.16, 0.08, rng, Band::Low, Env::Const(900.0), 0.8, Env::Perc(0.0005, 0.05), 0.4);
    b.Tone(0.16, 0.15, Wave::Sine, Env::Glide(160.0, 80.0, 0.04), Env::Perc(0.001, 0.1));
    b.Fade(0.002, 0.06);
    return b;
}

// A short string pluck releases the arrow. Two falling whooshes then share the same timing, one
// narrow with q 5 for the hiss and one wide and quiet for the air around it, with a faint sine on
// top.
Buffer AttackArrow(Rng& rng) {
    Buffer b(0.5, kRate);
    b.PluckString(0.0, 196.0, 0.12, 0.7, 0.35, rng, 0.15);
    Whoosh(b, 0.01, 0.4, 3200.0, 1100.0, 5.0, 1.0, rng, 0.35);
    Whoosh(b, 0.01, 0.4, 1500.0, 600.0, 1.5, 0.35, rng, 0.35);
    b.Tone(0.03, 0.32, Wave::Sine, Env::Glide(2400.0, 1700.0, 0.32), Env({{0.0, 0.0}, {0.1, 0.08}, {0.32, 0.0}}));
    b.Fade(0.002, 0.05);
    return b;
}

Buffer AttackCatapult(Rng& rng) {
    Buffer b(1.7, kRate);
    // Rope and timber creak as the arm is freed: fast friction clicks.
    double t = 0.0;
    while (t < 0.22) {
        b.Noise(t, 0.008, rng, Band::Band, Env::Const(rng.Range(700.0, 1100.0)), 4.0, Env::Perc(0.0003, 0.006), 0.0);
        // The gap between creaks shrinks from about 18 ms at the start to 6 ms near 0.22 s, varied
        // by up to 15 percent, so the creak speeds up. The step is positive, so the loop ends, but
        // the number of clicks depends on the draws.
        t += 1.0 / (55.0 + 120.0 * t / 0.22) * rng.Range(0.85, 1.15);
    }
    // The arm slams into its crossbar.
    Wood(b, 0.24, 96.0, 0.3, 1.0);
    // A second, higher beam that dies sooner than the first. The thump and the noise below share
    // the same start, so the four are heard as one slam.
    Wood(b, 0.24, 215.0, 0.18, 0.5);
    b.Tone(0.24, 0.3, Wave::Sine, Env::Glide(120.0, 60.0, 0.05), Env::Perc(0.001, 0.2));
    b.Noise(0.24, 0.12, rng, Band::Low, Env::Const(900.0), 0.7, Env::Perc(0.001, 0.08), 0.5);
    // The stone flies off and lands.
    Whoosh(b, 0.28, 0.75, 260.0, 700.0, 1.5, 0.5, rng, 0.35);
    // The flight ends at 1.03 s, and the impact follows 20 ms later.
    b.Tone(1.05, 0.6, Wave::Sine, Env::Glide(85.0, 38.0, 0.25), Env::Perc(0.002, 0.45));
    b.Noise(1.05, 0.55, rng, Band::Low, Env::Glide(1800.0, 250.0, 0.4), 0.7, Env::Perc(0.002, 0.45), 0.8);
    for (int i = 0; i < 10; ++i) {
        // Chips fall between 1.07 and 1.37 s, just behind the impact.
        const double s = 1.07 + 0.3 * rng.Uniform();
        Wood(b, s, rng.Range(350.0, 900.0), 0.04, 0.2);
    }
    b.Saturate(1.3);
    b.AddReverb(0.6, 0.5, 0.25);
    b.Fade(0.002, 0.2);
    return b;
}

// A dull body blow with a fast pitch drop, followed by faint high rings scattered over the first
// 0.145 s.
Buffer AttackedInfantry(Rng& rng) {
    Buffer b(0.36, kRate);
    b.Tone(0.0, 0.25, Wave::Sine, Env::Glide(140.0, 62.0, 0.05), Env::Perc(0.001, 0.14));
    b.Noise(0.0, 0.12, rng, Band::Low, Env::Glide(2400.0, 600.0, 0.08), 0.8, Env::Perc(0.001, 0.08), 0.6);
    // Mail rings shaken by the blow.
    for (int i = 0; i < 14; ++i) {
        const double s = 0.005 + 0.14 * rng.Uniform();
        // One short random mode per ring. The low gain of 0.12 leaves room for several to overlap.
        b.Strike(s, {{rng.Range(3200.0, 7200.0), 1.0, rng.Range(0.03, 0.07)}}, 0.12, 0.0003);
    }
    b.Saturate(1.5);
    b.Fade(0.0005, 0.05);
    return b;
}

// The tearing noise comes first and the body of the blow 20 ms later, so the sound seems to pass
// through a surface before it lands.
Buffer AttackedSpear(Rng& rng) {
    Buffer b(0.32, kRate);
    b.Noise(0.0, 0.09, rng, Band::Band, Env::Glide(4200.0, 2200.0, 0.07), 1.5, Env::Perc(0.001, 0.06));
    b.Tone(0.02, 0.2, Wave::Sine, Env::Glide(170.0, 85.0, 0.04), Env::Perc(0.001, 0.12));
    Wood(b, 0.02, 315.0, 0.1, 0.5);
    b.Noise(0.02, 0.1, rng, Band::Low, Env::Const(700.0), 0.7, Env::Perc(0.001, 0.07), 0.5);
    b.Saturate(1.3);
    b.Fade(0.0005, 0.04);
    return b;
}

Buffer AttackedArrow(Rng& rng) {
    Buffer b(0.42, kRate);
    Wood(b, 0.0, 265.0, 0.12, 1.0);
    b.Noise(0.0, 0.04, rng, Band::Low, Env::Const(1400.0), 0.8, Env::Perc(0.0004, 0.025), 0.3);
    // The shaft quivers after it sticks.
    Buffer quiver(0.3, kRate);
    // A separate buffer, because Tremolo would otherwise chop the knock as well. The noise around
    // 420 Hz swells 31 times a second while its envelope dies away.
    quiver.Noise(0.0, 0.3, rng, Band::Band, Env::Const(420.0), 3.0, Env::Perc(0.005, 0.25), 0.2);
    Tremolo(quiver, 31.0, 0.9);
    b.Mix(quiver, 0.02, 0.6);
    b.Fade(0.0005, 0.06);
    return b;
}

// Heavier than the infantry hit: the thump falls to 45 Hz and lasts twice as long, with a plate
// and eight small rings on top.
Buffer AttackedCavalry(Rng& rng) {
    Buffer b(0.6, kRate);
    b.Tone(0.0, 0.4, Wave::Sine, Env::Glide(110.0, 45.0, 0.08), Env::Perc(0.002, 0.28));
    b.Noise(0.0, 0.25, rng, Band::Low, Env::Glide(2000.0, 400.0, 0.15), 0.7, Env::Perc(0.001, 0.18), 0.7);
    Metal(b, 0.005, 610.0, kPlate, 0.35, 0.3, rng);
    for (int i = 0; i < 8; ++i) {
        b.Strike(0.02 + 0.2 * rng.Uniform(), {{rng.Range(2500.0, 6000.0), 1.0, 0.06}}, 0.08, 0.0003);
    }
    b.Saturate(1.6);
    b.AddReverb(0.3, 0.5, 0.15);
    b.Fade(0.0005, 0.08);
    return b;
}

// Two metal bodies fill different ranges. The plate's partials end near 2190 Hz and the blade's
// begin near 2870 Hz, so the dull clang and the bright ring stay distinct.
Buffer BlockInfantry(Rng& rng) {
    Buffer b(1.0, kRate);
    Metal(b, 0.0, 430.0, kPlate, 0.9, 0.6, rng);
    Metal(b, 0.0, 2870.0, kBlade, 0.45, 0.25, rng);
    b.Noise(0.0, 0.06, rng, Band::High, Env::Const(2500.0), 0.7, Env::Perc(0.0003, 0.04));
    b.Tone(0.0, 0.15, Wave::Sine, Env::Glide(200.0, 110.0, 0.03), Env::Perc(0.001, 0.08));
    b.AddReverb(0.4, 0.5, 0.2);
    b.Fade(0.0005, 0.15);
    return b;
}

// Wood is louder than metal here, so the block sounds like a shaft against a shield, with a
// shorter ring than the infantry block.
Buffer BlockSpear(Rng& rng) {
    Buffer b(0.62, kRate);
    Metal(b, 0.0, 560.0, kPlate, 0.4, 0.45, rng);
    Wood(b, 0.0, 245.0, 0.1, 0.8);
    b.Noise(0.0, 0.05, rng, Band::Band, Env::Const(1800.0), 1.0, Env::Perc(0.0003, 0.03));
    b.AddReverb(0.35, 0.5, 0.18);
    b.Fade(0.0005, 0.1);
    return b;
}

Buffer BlockArrow(Rng& rng) {
    Buffer b(0.62, kRate);
    Metal(b, 0.0, 1930.0, kBlade, 0.35, 0.5, rng);
    b.Noise(0.0, 0.025, rng, Band::High, Env::Const(4000.0), 0.8, Env::Perc(0.0003, 0.015));
    // Ricochet whistle as the arrow spins away.
    Buffer whistle(0.4, kRate);
    // The pitch falls from 3300 to 1700 Hz as the level fades to zero at 0.38 s, before the buffer
    // ends. The tremolo that follows makes it flutter 23 times a second.
    whistle.Tone(0.0, 0.4, Wave::Sine, Env::Glide(3300.0, 1700.0, 0.38), Env({{0.0, 0.0}, {0.05, 0.2}, {0.38, 0.0}}));
    Tremolo(whistle, 23.0, 0.6);
    b.Mix(whistle, 0.04, 1.0);
    Whoosh(b, 0.04, 0.35, 2500.0, 900.0, 3.0, 0.2, rng, 0.3);
    b.AddReverb(0.35, 0.5, 0.2);
    b.Fade(0.0005, 0.08);
    return b;
}

// Adds one step to a buffer the caller owns, so many steps can overlap in it. The level scales the
// gravel and the small stones.
void Footstep(Buffer& b, double t, double level, Rng& rng) {
    b.Tone(t, 0.12, Wave::Sine, Env::Glide(95.0, 52.0, 0.03), Env::Perc(0.002, 0.08), 0.0);
    // Gravel under the boot: noise broken into grains.
    Buffer crunch(0.11, kRate);
    crunch.Noise(0.0, 0.11, rng, Band::Band, Env::Const(rng.Range(1500.0, 2200.0)), 0.8, Env::Perc(0.004, 0.09), 0.2);
    auto& d = crunch.Data();
    double grain = 1.0;
    for (std::size_t i = 0; i < d.size(); ++i) {
        // Picks a new level every 40 samples, loud or nearly silent with equal chance, which turns
        // smooth noise into a crunch. The first pass sets it too, so the initial 1.0 is replaced
        // before use.
        if (i % 40 == 0)
            grain = rng.Chance(0.5) ? rng.Range(0.6, 1.0) : rng.Range(0.0, 0.2);
        d[i] *= grain;
    }
    b.Mix(crunch, t, level * 0.9);
    for (int j = 0; j < 3; ++j) {
        b.Strike(t + rng.Range(0.0, 0.04), {{rng.Range(3500.0, 6500.0), 1.0, 0.05}}, 0.05 * level, 0.0003);
    }
}

Buffer WalkInfantry(Rng& rng) {
    Buffer b(1.25, kRate);
    for (int step = 0; step < 4; ++step) {
        for (int soldier = 0; soldier < 3; ++soldier) {
            // Three soldiers tread almost together, 12 ms apart plus up to 35 ms of chance. The
            // latest step starts before 0.98 s, which leaves time for it to die away in the 1.25 s
            // buffer.
            const double t = 0.02 + 0.3 * step + rng.Range(0.0, 0.035) + 0.012 * soldier;
            // Every second step is weaker, as left and right feet would differ.
            Footstep(b, t, (step % 2 == 0 ? 1.0 : 0.8) * rng.Range(0.7, 1.0), rng);
        }
    }
    b.Fade(0.001, 0.1);
    return b;
}

// Adds one hoofbeat: three short random modes for the clop, a falling thump and dull noise. The
// level scales the clop.
void Hoof(Buffer& b, double t, double level, Rng& rng) {
    b.Strike(t,
             {{rng.Range(650.0, 760.0), 1.0, 0.05},
              {rng.Range(1100.0, 1250.0), 0.6, 0.035},
              {rng.Range(1800.0, 2100.0), 0.3, 0.025}},
             0.4 * level, 0.0004);
    b.Tone(t, 0.09, Wave::Sine, Env::Glide(130.0, 70.0, 0.02), Env::Perc(0.001, 0.06), 0.0);
    b.Noise(t, 0.06, rng, Band::Low, Env::Const(900.0), 0.7, Env::Perc(0.001, 0.04), 0.5);
}

Buffer WalkCavalry(Rng& rng) {
    Buffer b(1.3, kRate);
    for (int horse = 0; horse < 2; ++horse) {
        const double offset = horse * 0.13;
        for (int stride = 0; stride < 3; ++stride) {
            // A stride is three beats 75 ms apart and then a pause until 0.38 s. The second horse
            // runs 0.13 s behind, so its beats mostly fill the first one's pause. The last beat
            // falls at 1.05 s.
            const double t = 0.01 + offset + 0.38 * stride;
            Hoof(b, t, 0.9, rng);
            Hoof(b, t + 0.075, 0.7, rng);
            Hoof(b, t + 0.15, 1.0, rng);
        }
    }
    b.Fade(0.001, 0.1);
    return b;
}

// String and bell are a fifth apart, 880 and about 1319 Hz, and start together with a tick so they
// are heard as one chime.
Buffer UIClickHero(Rng& rng) {
    Buffer b(0.5, kRate);
    b.PluckString(0.0, MidiToHz(81), 0.4, 0.65, 0.8, rng, 0.45);
    Put(b, 0.0, ins::Glock(kRate, MidiToHz(88), 0.3), 0.35);
    Tick(b, 0.0, 3500.0, 1.0, rng);
    b.AddReverb(0.4, 0.5, 0.25);
    b.Fade(0.0005, 0.08);
    return b;
}

// Noise and tone both rise, the tone by exactly one octave from 480 to 960 Hz. UIClose runs the
// same noise sweep backwards; keep the two in step when changing either.
Buffer UIOpen(Rng& rng) {
    Buffer b(0.32, kRate);
    Whoosh(b, 0.0, 0.26, 500.0, 4200.0, 1.3, 1.0, rng, 0.55);
    b.Tone(0.0, 0.26, Wave::Sine, Env::Glide(480.0, 960.0, 0.22), Env({{0.0, 0.0}, {0.12, 0.12}, {0.26, 0.0}}));
    b.Fade(0.002, 0.04);
    return b;
}

Buffer UIClose(Rng& rng) {
    Buffer b(0.32, kRate);
    Whoosh(b, 0.0, 0.26, 4200.0, 500.0, 1.3, 1.0, rng, 0.45);
    // Falls one octave, 900 to 450 Hz, against the rise in UIOpen.
    b.Tone(0.0, 0.26, Wave::Sine, Env::Glide(900.0, 450.0, 0.22), Env({{0.0, 0.0}, {0.1, 0.12}, {0.26, 0.0}}));
    b.Fade(0.002, 0.04);
    return b;
}

Buffer UITouchScreen(Rng& rng) {
    Buffer b(0.1, kRate);
    b.Tone(0.0, 0.08, Wave::Sine, Env::Glide(560.0, 380.0, 0.02), Env::Perc(0.001, 0.04));
    b.Noise(0.0, 0.015, rng, Band::Low, Env::Const(2200.0), 0.8, Env::Perc(0.0004, 0.008));
    b.Fade(0.0005, 0.02);
    return b;
}

// Two notes fall by five semitones, from about 330 to 247 Hz. The second has the longer decay,
// 0.22 against 0.14 s, so the phrase seems to settle on it. The low-pass closes from 2200 to 700
// Hz within each note.
Buffer UIGoldLess(Rng&) {
    Buffer b(0.42, kRate);
    const double notes[] = {MidiToHz(64), MidiToHz(59)};
    for (int i = 0; i < 2; ++i) {
        const double t = 0.13 * i;
        b.FilteredTone(t, 0.16, Wave::Square, Env::Const(notes[i]), Env::Perc(0.002, 0.14 + 0.08 * i),
                       Env::Glide(2200.0, 700.0, 0.1), 0.8);
        b.Tone(t, 0.16, Wave::Sine, Env::Const(notes[i] * 0.5), Env::Perc(0.002, 0.14 + 0.08 * i));
    }
    Wood(b, 0.0, 380.0, 0.05, 0.3);
    b.Fade(0.001, 0.06);
    return b;
}

// Plays the notes one after another, each doubled by a quiet pluck an octave below. The result has
// no reverb or fade yet, so the caller can add more layers before finishing it. The length in
// seconds must cover the last start, which is step times one less than the number of notes, plus
// the ring.
Buffer Arpeggio(std::initializer_list<double> notes, double step, double seconds, double gain, Rng& rng, bool glock) {
    Buffer b(seconds, kRate);
    double t = 0.0;
    for (double note : notes) {
        if (glock) {
            Put(b, t, ins::Glock(kRate, MidiToHz(note), 0.6), gain);
        } else {
            Put(b, t, ins::Bell(kRate, MidiToHz(note), 0.5), gain);
        }
        Put(b, t, ins::Pluck(kRate, MidiToHz(note - 12), 0.35, 0.6, rng), gain * 0.4);
        t += step;
    }
    return b;
}

// A rising C major chord on bells, the last note at 0.24 s. The sparkles begin right after it, at
// 0.25 s.
Buffer UILevelUpHero(Rng& rng) {
    Buffer b = Arpeggio({72, 76, 79, 84, 88}, 0.06, 0.95, 0.7, rng, false);
    Whoosh(b, 0.0, 0.4, 800.0, 5000.0, 1.0, 0.2, rng, 0.8);
    Sparkle(b, 0.25, 0.3, 5, 2500.0, 5000.0, 0.15, rng);
    b.AddReverb(0.5, 0.4, 0.3);
    b.Fade(0.001, 0.15);
    return b;
}

// Two quickly damped modes near an octave apart, with half the lower frequency as a soft sine
// beneath, all over in a tenth of a second.
Buffer UITapClick(Rng& rng) {
    Buffer b(0.1, kRate);
    b.Strike(0.0, {{1850.0, 1.0, 0.04}, {3650.0, 0.4, 0.02}}, 0.6, 0.0003);
    b.Tone(0.0, 0.05, Wave::Sine, Env::Const(930.0), Env::Perc(0.0005, 0.025), 0.0);
    b.Noise(0.0, 0.01, rng, Band::High, Env::Const(5000.0), 0.8, Env::Perc(0.0002, 0.004));
    b.Fade(0.0005, 0.02);
    return b;
}

Buffer UIHeroSolSlotClick(Rng& rng) {
    Buffer b(0.16, kRate);
    Wood(b, 0.0, 780.0, 0.08, 0.9);
    b.Noise(0.0, 0.015, rng, Band::Band, Env::Const(2600.0), 1.0, Env::Perc(0.0003, 0.006));
    b.Fade(0.0005, 0.03);
    return b;
}

// The slide fades out at 0.2 s and the knock lands at 0.19 s, so the piece seems to click into
// place. The sine is twice the knock's 820 Hz.
Buffer UIHeroSolSlotMove(Rng& rng) {
    Buffer b(0.32, kRate);
    Whoosh(b, 0.0, 0.2, 1400.0, 2600.0, 2.2, 0.8, rng, 0.6);
    Wood(b, 0.19, 820.0, 0.07, 0.7);
    b.Tone(0.19, 0.1, Wave::Sine, Env::Const(1640.0), Env::Perc(0.0005, 0.05), 0.0);
    b.Fade(0.002, 0.04);
    return b;
}

// Everything falls: the noise, the triangle and finally a low thump at 0.28 s, just before the
// first two end.
Buffer UISolFire(Rng& rng) {
    Buffer b(0.5, kRate);
    Whoosh(b, 0.0, 0.35, 2600.0, 380.0, 1.4, 0.8, rng, 0.3);
    b.Tone(0.0, 0.35, Wave::Triangle, Env::Glide(420.0, 190.0, 0.3), Env::Perc(0.005, 0.3), 0.0);
    b.Tone(0.28, 0.2, Wave::Sine, Env::Glide(130.0, 65.0, 0.05), Env::Perc(0.002, 0.14));
    b.Fade(0.002, 0.06);
    return b;
}

Buffer UIPromotionExploreEnd(Rng& rng) {
    Buffer b(1.05, kRate);
    // Peaks at 0.27 s, ten milliseconds before the chord, so the rush seems to set off the bells.
    // Moving the chord means moving this peak too.
    Whoosh(b, 0.0, 0.3, 600.0, 4500.0, 1.0, 0.4, rng, 0.9);
    BellChord(b, 0.28, {79, 83, 86}, 0.7, 0.5, 0.03);
    Put(b, 0.28, ins::Glock(kRate, MidiToHz(91), 0.6), 0.3);
    b.AddReverb(0.6, 0.4, 0.35);
    b.Fade(0.001, 0.2);
    return b;
}

// An A minor pad lies under scattered sparkles, and two bells a fifth apart come in at 0.35 s. The
// longer fade-in of 50 ms keeps the pad from starting abruptly.
Buffer UIRelicExploreEnd(Rng& rng) {
    Buffer b(1.25, kRate);
    for (double note : {57.0, 64.0, 69.0, 72.0}) {
        Put(b, 0.0, ins::Pad(kRate, MidiToHz(note), 0.6, rng), 0.18);
    }
    Sparkle(b, 0.1, 0.7, 14, 1800.0, 5200.0, 0.35, rng);
    BellChord(b, 0.35, {81, 88}, 0.8, 0.45, 0.05);
    b.AddReverb(0.7, 0.4, 0.4);
    b.Fade(0.05, 0.25);
    return b;
}

Buffer UIRelicAcquire(Rng& rng) {
    Buffer b(1.45, kRate);
    const double scale[] = {76, 78, 81, 83, 85, 88, 90, 93, 95, 97};
    double t = 0.0;
    for (double note : scale) {
        Put(b, t, ins::Glock(kRate, MidiToHz(note), 0.45), 0.45);
        // Ten notes at 0.045 s bring the run to 0.45 s, exactly where the bell chord enters.
        // Adding or removing a note needs a new chord time.
        t += 0.045;
    }
    BellChord(b, 0.45, {88, 95}, 0.9, 0.5, 0.0);
    Sparkle(b, 0.45, 0.7, 16, 3000.0, 8000.0, 0.25, rng);
    b.AddReverb(0.7, 0.35, 0.4);
    b.Fade(0.001, 0.3);
    return b;
}

Buffer UIRelicAcquireCollapse(Rng& rng) {
    Buffer b(0.72, kRate);
    const double scale[] = {95, 93, 90, 88, 85, 83, 81, 78};
    double t = 0.0;
    for (double note : scale) {
        Put(b, t, ins::Glock(kRate, MidiToHz(note), 0.25), 0.35);
        t += 0.035;
    }
    Whoosh(b, 0.0, 0.4, 5000.0, 500.0, 1.2, 0.5, rng, 0.4);
    b.Tone(0.3, 0.3, Wave::Sine, Env::Glide(160.0, 70.0, 0.06), Env::Perc(0.002, 0.2));
    b.AddReverb(0.5, 0.4, 0.3);
    b.Fade(0.001, 0.12);
    return b;
}

Buffer UIStageClick(Rng& rng) {
    Buffer b(0.38, kRate);
    Put(b, 0.0, ins::Tom(kRate, 120.0, rng), 0.7);
    Wood(b, 0.0, 900.0, 0.06, 0.5);
    b.Strike(0.0, {{2200.0, 1.0, 0.12}, {3300.0, 0.5, 0.08}}, 0.15, 0.0005);
    b.Fade(0.0005, 0.08);
    return b;
}

Buffer UIStageStart(Rng& rng) {
    Buffer b(1.5, kRate);
    // The two drum hits match the first two brass notes at 0 and 0.18 s; the cymbal joins the
    // third at 0.36 s.
    Put(b, 0.0, ins::Taiko(kRate, rng), 0.9);
    Put(b, 0.18, ins::Taiko(kRate, rng), 0.6);
    BrassLine(b, {{0.0, 50, 0.16}, {0.18, 57, 0.16}, {0.36, 62, 0.7}}, 0.5);
    // These two notes complete the held 62 to a D major chord, at lower gain so the melody stays
    // on top.
    BrassLine(b, {{0.36, 57, 0.7}, {0.36, 66, 0.7}}, 0.3);
    Put(b, 0.36, ins::Crash(kRate, rng, 1.0), 0.2);
    b.AddReverb(0.7, 0.45, 0.3);
    b.Fade(0.001, 0.2);
    return b;
}

Buffer UIStageShipSpawn(Rng& rng) {
    Buffer b(1.7, kRate);
    // Ship horn: low reed tone with a fifth, slow to speak.
    for (double hz : {109.0, 110.6, 164.0}) {
        // The pair at 109 and 110.6 Hz beats 1.6 times a second, like two pipes not quite in tune.
        // Each tone starts 3 percent flat and reaches pitch after 0.2 s, while the filter opens
        // with it.
        b.FilteredTone(0.0, 1.45, Wave::Saw, Env({{0.0, hz * 0.97}, {0.2, hz}}, true),
                       Env({{0.0, 0.0}, {0.2, 0.35}, {1.1, 0.32}, {1.45, 0.0}}),
                       Env({{0.0, 300.0}, {0.25, 900.0}, {1.45, 600.0}}), 1.2);
    }
    b.Noise(0.0, 1.4, rng, Band::Band, Env::Const(500.0), 2.0, Env({{0.0, 0.0}, {0.2, 0.06}, {1.4, 0.0}}));
    b.Saturate(1.5);
    b.AddReverb(0.85, 0.5, 0.45);
    b.Fade(0.01, 0.2);
    return b;
}

Buffer UIVictory(Rng& rng) {
    Buffer b(2.0, kRate);
    // Length of the three quick pickup notes. Later times are built on it, so the drums, cymbal
    // and sparkles follow if the tempo of the opening changes.
    const double tri = 0.11;
    BrassLine(b,
              {{0.0, 67, tri},
               {tri, 67, tri},
               {2 * tri, 67, tri},
               {3 * tri, 72, 0.3},
               {3 * tri + 0.32, 76, 0.18},
               {3 * tri + 0.52, 79, 0.9}},
              0.5);
    // Fills out the final note, 79, to a C major chord from 0.85 s, quieter and a little darker
    // than the melody. It ends at 1.75 s in the 2 s buffer.
    BrassLine(b, {{3 * tri + 0.52, 72, 0.9}, {3 * tri + 0.52, 76, 0.9}, {3 * tri + 0.52, 60, 0.9}}, 0.3, 0.8);
    // Tuned to the harmony: 65.4 Hz is a low C under the first long note and 98 Hz the G under the
    // last.
    Put(b, 3 * tri, ins::Timpani(kRate, 65.4, rng), 0.6);
    Put(b, 3 * tri + 0.52, ins::Timpani(kRate, 98.0, rng), 0.6);
    Put(b, 3 * tri + 0.52, ins::Crash(kRate, rng, 1.2), 0.25);
    Sparkle(b, 3 * tri + 0.55, 0.6, 8, 2500.0, 6000.0, 0.12, rng);
    b.AddReverb(0.7, 0.45, 0.3);
    b.Fade(0.001, 0.25);
    return b;
}

// Two bells, the second a fifth higher and 80 ms later, so the answer rises.
Buffer UIVictoryOk(Rng& rng) {
    Buffer b(0.45, kRate);
    BellChord(b, 0.0, {76}, 0.35, 0.6);
    BellChord(b, 0.08, {83}, 0.35, 0.6);
    Tick(b, 0.0, 3000.0, 1.0, rng);
    b.AddReverb(0.4, 0.5, 0.2);
    b.Fade(0.0005, 0.08);
    return b;
}

// Three falling notes of D minor, with strings over dark brass an octave lower. The third is held,
// and from there a low string F and a drum on D join in.
Buffer UILose(Rng& rng) {
    Buffer b(1.9, kRate);
    for (const auto& n : std::initializer_list<BrassNote>{{0.0, 69, 0.32}, {0.36, 65, 0.32}, {0.72, 62, 0.9}}) {
        Put(b, n.start, ins::Strings(kRate, MidiToHz(n.note), n.length, rng), 0.5);
        Put(b, n.start, ins::Brass(kRate, MidiToHz(n.note - 12), n.length, 0.35), 0.3);
    }
    Put(b, 0.72, ins::Strings(kRate, MidiToHz(53), 0.9, rng), 0.35);
    Put(b, 0.72, ins::Timpani(kRate, 73.4, rng), 0.3);
    b.AddReverb(0.75, 0.55, 0.35);
    b.Fade(0.002, 0.3);
    return b;
}

Buffer UIReincarnationOk(Rng& rng) {
    Buffer b(1.6, kRate);
    // A swell that rises into a bright chord.
    b.Noise(0.0, 0.8, rng, Band::Band, Env::Glide(300.0, 5000.0, 0.8), 0.9, Env({{0.0, 0.0}, {0.75, 0.5}, {0.8, 0.0}}),
            0.5);
    for (double note : {62.0, 69.0, 74.0, 78.0}) {
        // Four saws at 0.08 each, low enough that their sum stays moderate. They peak at 0.78 s
        // and are silent at 0.8 s, so the bells that enter at 0.78 s take over without a hole.
        b.Tone(0.0, 0.8, Wave::Saw, Env::Const(MidiToHz(note)), Env({{0.0, 0.0}, {0.78, 0.08}, {0.8, 0.0}}));
    }
    BellChord(b, 0.78, {74, 78, 81, 86}, 0.8, 0.4, 0.02);
    Sparkle(b, 0.8, 0.5, 10, 2500.0, 7000.0, 0.15, rng);
    Put(b, 0.78, ins::Timpani(kRate, 73.4, rng), 0.4);
    b.AddReverb(0.75, 0.4, 0.35);
    b.Fade(0.01, 0.25);
    return b;
}

Buffer UIShopClickTab(Rng& rng) {
    Buffer b(0.1, kRate);
    b.Strike(0.0, {{1320.0, 1.0, 0.05}, {2700.0, 0.4, 0.025}}, 0.6, 0.0003);
    b.Noise(0.0, 0.012, rng, Band::Band, Env::Const(3800.0), 1.0, Env::Perc(0.0002, 0.005));
    b.Fade(0.0005, 0.02);
    return b;
}

// Two buzzes with 20 ms of silence between them. The square and the saw are about a semitone
// apart, 196 and 207.7 Hz, which makes the harsh sound of a refusal.
Buffer UIShopNoPurchase(Rng&) {
    Buffer b(0.38, kRate);
    for (int i = 0; i < 2; ++i) {
        const double t = 0.14 * i;
        b.FilteredTone(t, 0.12, Wave::Square, Env::Const(196.0),
                       Env({{0.0, 0.0}, {0.005, 0.4}, {0.11, 0.35}, {0.12, 0.0}}), Env::Const(1300.0), 0.8);
        b.FilteredTone(t, 0.12, Wave::Saw, Env::Const(207.7),
                       Env({{0.0, 0.0}, {0.005, 0.3}, {0.11, 0.25}, {0.12, 0.0}}), Env::Const(1100.0), 0.8);
    }
    b.Fade(0.001, 0.04);
    return b;
}

// A quick rising E major chord on small bells. The sparkles start 40 ms after the last note, at
// 0.21 s, has sounded.
Buffer UIShopOkGem(Rng& rng) {
    Buffer b(1.0, kRate);
    double t = 0.0;
    for (double note : {88.0, 92.0, 95.0, 100.0}) {
        Put(b, t, ins::Glock(kRate, MidiToHz(note), 0.6), 0.5);
        t += 0.07;
    }
    Sparkle(b, 0.25, 0.4, 8, 3500.0, 8500.0, 0.15, rng);
    b.AddReverb(0.6, 0.3, 0.35);
    b.Fade(0.0005, 0.2);
    return b;
}

Buffer UIShopOkGold(Rng& rng) {
    Buffer b(0.95, kRate);
    b.Noise(0.0, 0.08, rng, Band::High, Env::Const(3500.0), 0.7, Env::Perc(0.001, 0.05));
    double t = 0.0;
    for (int coin = 0; coin < 10; ++coin) {
        const double f0 = rng.Range(2300.0, 3300.0);
        std::vector<Mode> modes;
        for (std::size_t k = 0; k < kCoin.size(); ++k) {
            // The partials keep their exact ratios here, unlike in Metal; the variety comes from a
            // new f0 for each coin. The second partial has half the amplitude and decays in 0.22
            // instead of 0.35 s.
            modes.push_back({f0 * kCoin[k], 1.0 / (1.0 + k), 0.35 / (1.0 + 0.6 * k)});
        }
        b.Strike(t, modes, 0.35 * rng.Range(0.5, 1.0), 0.0003);
        // Irregular gaps keep the coins from sounding like a roll. Nine gaps of at most 0.09 s put
        // the last coin before 0.81 s, inside the buffer.
        t += rng.Range(0.03, 0.09);
    }
    b.AddReverb(0.35, 0.4, 0.2);
    b.Fade(0.0005, 0.15);
    return b;
}

// A shorter relative of UIVictory on the same four rising pitches. Chord, drum and cymbal enter
// together with the held note at 0.36 s.
Buffer UIShopOkHero(Rng& rng) {
    Buffer b(1.15, kRate);
    BrassLine(b, {{0.0, 67, 0.1}, {0.12, 72, 0.1}, {0.24, 76, 0.1}, {0.36, 79, 0.55}}, 0.5);
    BrassLine(b, {{0.36, 72, 0.55}, {0.36, 64, 0.55}}, 0.3, 0.7);
    Put(b, 0.36, ins::Timpani(kRate, 98.0, rng), 0.5);
    Put(b, 0.36, ins::Crash(kRate, rng, 0.8), 0.15);
    b.AddReverb(0.6, 0.45, 0.3);
    b.Fade(0.001, 0.2);
    return b;
}

// A soft E major pad under three strummed bells and sparkles. The four pads are kept at 0.15 each
// because they sound together.
Buffer UIShopOkRelic(Rng& rng) {
    Buffer b(1.15, kRate);
    for (double note : {64.0, 71.0, 76.0, 80.0}) {
        Put(b, 0.0, ins::Pad(kRate, MidiToHz(note), 0.4, rng), 0.15);
    }
    BellChord(b, 0.0, {76, 83, 88}, 0.9, 0.4, 0.04);
    Sparkle(b, 0.05, 0.6, 12, 2500.0, 7500.0, 0.25, rng);
    b.AddReverb(0.65, 0.4, 0.35);
    b.Fade(0.01, 0.25);
    return b;
}

// The pitch rises for 0.1 s, and the knock and the metal ring land just as it arrives.
// UIHeroPutOff turns the slide downwards and ends on a lower, softer knock without the ring.
Buffer UIHeroPutOn(Rng&) {
    Buffer b(0.32, kRate);
    b.Tone(0.0, 0.12, Wave::Triangle, Env::Glide(400.0, 820.0, 0.1), Env::Perc(0.004, 0.1), 0.0);
    Wood(b, 0.1, 520.0, 0.09, 0.8);
    b.Strike(0.1, {{2460.0, 1.0, 0.18}, {6780.0, 0.3, 0.06}}, 0.2, 0.0004);
    b.Fade(0.001, 0.05);
    return b;
}

Buffer UIHeroPutOff(Rng& rng) {
    Buffer b(0.32, kRate);
    b.Tone(0.0, 0.14, Wave::Triangle, Env::Glide(820.0, 380.0, 0.12), Env::Perc(0.004, 0.12), 0.0);
    Wood(b, 0.12, 380.0, 0.08, 0.6);
    b.Noise(0.12, 0.03, rng, Band::Low, Env::Const(1500.0), 0.8, Env::Perc(0.0005, 0.015));
    b.Fade(0.001, 0.05);
    return b;
}

Buffer UIGemLevelUp(Rng& rng) {
    Buffer b = Arpeggio({76, 81, 85, 88, 93, 97}, 0.055, 1.1, 0.5, rng, true);
    // The run has six notes 0.055 s apart, so 0.33 s is where a seventh would fall and the chord
    // continues the beat.
    BellChord(b, 0.33, {93, 100}, 0.7, 0.25);
    Sparkle(b, 0.3, 0.5, 10, 3500.0, 9000.0, 0.15, rng);
    b.AddReverb(0.6, 0.3, 0.35);
    b.Fade(0.001, 0.2);
    return b;
}

// Two small bells a fifth apart, 90 ms from one to the next, with a few sparkles from the second
// note on.
Buffer UIGemAcquireOk(Rng& rng) {
    Buffer b(0.7, kRate);
    Put(b, 0.0, ins::Glock(kRate, MidiToHz(81), 0.5), 0.6);
    Put(b, 0.09, ins::Glock(kRate, MidiToHz(88), 0.55), 0.6);
    Sparkle(b, 0.1, 0.25, 4, 4000.0, 8000.0, 0.12, rng);
    b.AddReverb(0.5, 0.35, 0.3);
    b.Fade(0.0005, 0.15);
    return b;
}

Buffer UIMoveTileTouch(Rng& rng) {
    Buffer b(0.13, kRate);
    Wood(b, 0.0, 340.0, 0.07, 0.9);
    b.Noise(0.0, 0.02, rng, Band::Low, Env::Const(1800.0), 0.8, Env::Perc(0.0004, 0.01));
    b.Fade(0.0005, 0.03);
    return b;
}

using Recipe = Buffer (*)(Rng&);

// Recipe of each effect sort, in sort order.
const std::pair<int, Recipe> kRecipes[] = {
    {1, MoveEffect},         {2, UIClick},           {3, Alarm},
    {4, ShipExplosion},      {5, UIBtnClick},        {6, Bow},
    {7, AttackInfantry},     {8, AttackSpear},       {9, AttackArrow},
    {10, AttackCatapult},    {11, AttackedInfantry}, {12, AttackedSpear},
    {13, AttackedArrow},     {14, AttackedCavalry},  {15, BlockInfantry},
    {16, BlockSpear},        {17, BlockArrow},       {18, WalkInfantry},
    {19, WalkCavalry},       {20, UIClickHero},      {21, UIOpen},
    {22, UIClose},           {23, UITouchScreen},    {24, UIGoldLess},
    {25, UILevelUpHero},     {26, UITapClick},       {27, UIHeroSolSlotClick},
    {28, UIHeroSolSlotMove}, {29, UISolFire},        {30, UIPromotionExploreEnd},
    {31, UIRelicExploreEnd}, {32, UIRelicAcquire},   {33, UIRelicAcquireCollapse},
    {34, UIStageClick},      {35, UIStageStart},     {36, UIStageShipSpawn},
    {37, UIVictory},         {38, UIVictoryOk},      {39, UILose},
    {40, UIReincarnationOk}, {41, UIShopClickTab},   {42, UIShopNoPurchase},
    {43, UIShopOkGem},       {44, UIShopOkGold},     {45, UIShopOkHero},
    {46, UIShopOkRelic},     {47, UIHeroPutOn},      {48, UIHeroPutOff},
    {49, UIGemLevelUp},      {50, UIGemAcquireOk},   {51, UIMoveTileTouch},
};

}  // namespace

// Searches the table by number, so entries need not be consecutive. An unknown number gives an
// empty buffer, which callers must be ready for.
Buffer RenderEffect(int sort) {
    for (const auto& [number, recipe] : kRecipes) {
        if (number != sort)
            continue;
        // The seed depends on the number alone, so an effect sounds the same whichever others are
        // rendered before it, and new entries leave existing ones as they are. Giving an effect
        // another number changes its random details.
        Rng rng(0x5EED0000ULL + static_cast<std::uint64_t>(sort) * 7919ULL);
        return recipe(rng);
    }
    return Buffer(0.0, kRate);
}

}  // namespace fen::soundsynth
