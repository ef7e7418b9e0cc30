#pragma once
// Overlap of two oriented boxes by the separating axis test (the three face axes of each box and the nine edge
// cross products). Boxes that only touch (a shared face, edge or corner) overlap: the trigger pass reports a contact
// from the first step two boxes meet, not one step later. Pure geometry, no scene.

#include <glm/glm.hpp>

#include "platform/physics/BoxCollider.h"

namespace fen {

// The box's frame (see BoxFrame): the tests below give the same answers on it as on the box.
BoxFrame FrameOf(const OrientedBox& box);

// The world-axis box around an oriented box (BoxBounds), a hair wider than exact so that rounding never drops a pair
// the separating axis test would report.
BoxBounds BoundsOf(const OrientedBox& box);
BoxBounds BoundsOf(const BoxFrame& frame);
// How far those bounds reach from the centre along each world axis: BoundsOf(frame) is centre -/+ this.
glm::vec3 ReachOf(const BoxFrame& frame);
inline bool BoundsOverlap(const BoxBounds& a, const BoxBounds& b) {
    return a.min.x <= b.max.x && b.min.x <= a.max.x && a.min.y <= b.max.y && b.min.y <= a.max.y && a.min.z <= b.max.z &&
           b.min.z <= a.max.z;
}

// False when either box is not finite.
bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b);
// The same on the frames of two finite boxes.
bool FramesOverlap(const BoxFrame& a, const BoxFrame& b);

// Every number of the box finite.
bool IsFinite(const OrientedBox& box);
bool IsFinite(glm::vec3 v);

}  // namespace fen
