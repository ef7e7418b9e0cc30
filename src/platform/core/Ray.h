#pragma once
// A ray: a start point and a unit direction (cameras make them through screen points; ray casts take them).

#include <glm/glm.hpp>

namespace fen {

struct Ray {
    Ray() = default;
    // The direction is made unit length (a zero direction stays zero, and such a ray hits nothing).
    Ray(glm::vec3 rayOrigin, glm::vec3 rayDirection);

    // The point distance units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

}  // namespace fen
