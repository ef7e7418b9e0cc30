#pragma once
// MathParabola: a point on a parabolic arc between two points. The arc term 4 x height x t x (1 - t) takes t as it
// is, the straight part clamps t to [0, 1]: past 1 the point stays above the end and sinks ever faster.

#include <glm/vec2.hpp>
#include <glm/vec3.hpp>

class MathParabola {
  public:
    // x and z along the line; y the arc over the line's height.
    static glm::vec3 Parabola(glm::vec3 start, glm::vec3 end, float height, float t);
    // x along the line; y the arc over the line's y.
    static glm::vec2 Parabola(glm::vec2 start, glm::vec2 end, float height, float t);
};
