#pragma once
// What a ray cast reports. World units throughout.

#include <glm/glm.hpp>

#include "platform/core/Ray.h"

namespace fen {

class BoxCollider;

// The nearest hit of a ray cast. The collider is valid for the frame of the cast; keep a Ref to hold it longer.
struct RaycastHit {
    BoxCollider* collider = nullptr;
    glm::vec3 point{0.0f};
    float distance = 0.0f;
    // The world normal of the face the ray entered through.
    glm::vec3 normal{0.0f};
};

}  // namespace fen
