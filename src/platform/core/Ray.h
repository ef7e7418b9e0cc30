#pragma once
// A ray: a start point and a unit direction (cameras make them through screen points; ray casts take them).

#include <glm/glm.hpp>

namespace fen {

struct Ray {
    glm::vec3 origin{0.0f};
    glm::vec3 direction{0.0f, 0.0f, 1.0f};

    glm::vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace fen
