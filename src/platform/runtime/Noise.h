#pragma once
// Two-dimensional gradient (Perlin) noise, the same for every run: smooth in x and y, 0.5 at whole-number points,
// always within [0, 1].

namespace fen {

// What the noise takes from one coordinate: its cell, where in it the coordinate lies, and that eased. Points that
// share a coordinate share its axis, so a grid read every frame works each out once.
struct NoiseAxis {
    NoiseAxis() = default;
    explicit NoiseAxis(float at);
    bool finite = false;
    int cell = 0;  // wrapped to 0..255
    float offset = 0.0f;
    float eased = 0.0f;
};

float PerlinNoise(float x, float y);
// The same as PerlinNoise(x, y) for the axes of x and y.
float PerlinNoise(const NoiseAxis& x, const NoiseAxis& y);

}  // namespace fen
