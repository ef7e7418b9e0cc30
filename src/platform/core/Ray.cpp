/*
 * Builds a ray whose direction is normalised once, at construction.
 */
#include "platform/core/Ray.h"

#include "platform/core/Math.h"

namespace fen {

Ray::Ray(glm::vec3 rayOrigin, glm::vec3 rayDirection) : origin(rayOrigin), direction(Math::Normalized(rayDirection)) {}

}  // namespace fen
