/*
 * Adds a height arc to a straight interpolation, so a point travels between two ends along a
 * parabola.
 */
#include "battle/combat/MathParabola.h"

#include "platform/core/Math.h"

namespace {

float Arc(float height, float t) {
    // Zero at both ends and highest halfway: height 2 gives 1.5 at t 0.25 and 2 at t 0.5.
    return 4.0f * height * t * (1.0f - t);
}

}  // namespace

glm::vec3 MathParabola::Parabola(glm::vec3 start, glm::vec3 end, float height, float t) {
    const glm::vec3 mid = fen::Math::Lerp(start, end, t);
    return {mid.x, Arc(height, t) + fen::Math::Lerp(start.y, end.y, t), mid.z};
}

glm::vec2 MathParabola::Parabola(glm::vec2 start, glm::vec2 end, float height, float t) {
    const glm::vec2 mid = fen::Math::Lerp(start, end, t);
    return {mid.x, Arc(height, t) + fen::Math::Lerp(start.y, end.y, t)};
}
