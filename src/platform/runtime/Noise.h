#pragma once
// Two-dimensional gradient (Perlin) noise, the same for every run: smooth in x and y, 0.5 at whole-number points,
// always within [0, 1].

namespace fen {

float PerlinNoise(float x, float y);

}  // namespace fen
