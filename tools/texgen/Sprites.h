#pragma once

#include "Image.h"

// The particle sprites and plain textures: white pixels whose alpha carries the shape, so a particle's colour
// tints them.
namespace fen::texgen {

Image White(int size);
Image SoftDot(int size);               // a round dot fading smoothly to its edge
Image Spark(int w, int h);             // a bright streak along x with a soft glow
Image Ring(int size);                  // a soft-edged ring
Image Smoke(int size, unsigned seed);  // a cloudy puff, round overall

}  // namespace fen::texgen
