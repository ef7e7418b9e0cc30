#pragma once

#include "Dsp.h"

// Instrument voices shared by the effects and the music. Each renders one note from time 0 into a new
// buffer that holds the note and its release; the caller mixes it in at its start time and level.
namespace fen::soundsynth::instrument {

// Brass section note: detuned saws through a low-pass that opens with the attack ("blat").
Buffer Brass(double rate, double hz, double length, double brightness = 1.0);
// Bowed string ensemble: several detuned saws with vibrato and a slow attack.
Buffer Strings(double rate, double hz, double length, Rng& rng);
// Warm synth pad: detuned saws under a gently moving low-pass.
Buffer Pad(double rate, double hz, double length, Rng& rng);
// Sung "ah": a buzz through vowel formants, with vibrato.
Buffer Choir(double rate, double hz, double length, Rng& rng);
// Flute: near-sine with a breathy edge and delayed vibrato.
Buffer Flute(double rate, double hz, double length, Rng& rng);
// Square-wave lead with a soft filter, for light tunes.
Buffer Chip(double rate, double hz, double length);
// FM bell; `decay` is its ring time.
Buffer Bell(double rate, double hz, double decay);
// Struck bar (glockenspiel, glass, celesta-like), partials of a free bar.
Buffer Glock(double rate, double hz, double decay);
// Plucked string (harp, lute, pizzicato by brightness and ring time).
Buffer Pluck(double rate, double hz, double t60, double brightness, Rng& rng);
// Electric-ish bass: sine body plus a filtered saw that snaps open on each note.
Buffer Bass(double rate, double hz, double length, double snap = 1.0);

// Percussion.
Buffer Kick(double rate, double punch = 1.0);
Buffer Snare(double rate, Rng& rng, double tone = 1.0);
Buffer HiHat(double rate, Rng& rng, bool open);
Buffer Tom(double rate, double hz, Rng& rng);
Buffer Taiko(double rate, Rng& rng);
Buffer Timpani(double rate, double hz, Rng& rng);
Buffer Crash(double rate, Rng& rng, double length = 1.6);
Buffer Shaker(double rate, Rng& rng);
Buffer Tambourine(double rate, Rng& rng);
// Hand-drum knock for gentle tracks.
Buffer Frame(double rate, Rng& rng);

}  // namespace fen::soundsynth::instrument
