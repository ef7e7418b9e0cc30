#pragma once
// A ray and what a ray cast reports. World units throughout.

#include <glm/glm.hpp>

namespace fen {

class BoxCollider;

struct Ray {
    Ray() = default;
    // The direction is made unit length (a zero direction stays zero, and such a ray hits nothing).
    Ray(glm::vec3 rayOrigin, glm::vec3 rayDirection);

    // The point distance units along the ray.
    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }

    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};
};

// The nearest hit of a ray cast. The collider is valid for the frame of the cast; keep a Ref to hold it longer.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
    // The world normal of the face the ray entered through.
    glm::vec3 normal{0.0f};
};

}  // namespace fen
