#include "platform/physics/BoxOverlap.h"

#include <cmath>

namespace fen {
namespace {

// Added to each |cos| of the axis test, so nearly parallel edges (whose cross product is almost zero and whose
// arithmetic is noise) never separate boxes that touch.
constexpr float kParallelSlack = 1e-6f;
// Half extents from which the slack still outweighs rounding in the products below.
constexpr float kLeastReach = 1e-20f;

}  // namespace

bool IsFinite(const OrientedBox& box) {
    // x - x is zero for every finite x and NaN for an infinity or a NaN, and one NaN makes the whole sum NaN.
    const glm::vec3 c = box.center - box.center;
    const glm::vec3 h = box.halfExtents - box.halfExtents;
    const glm::quat& q = box.rotation;
    const float sum = c.x + c.y + c.z + h.x + h.y + h.z + (q.x - q.x) + (q.y - q.y) + (q.z - q.z) + (q.w - q.w);
    return sum == 0.0f;
}

bool IsFinite(glm::vec3 v) {
    const glm::vec3 c = v - v;
    return c.x + c.y + c.z == 0.0f;
}

BoxFrame FrameOf(const OrientedBox& box) {
    return {box.center, glm::mat3_cast(glm::normalize(box.rotation)), box.halfExtents};
}

BoxBounds BoundsOf(const OrientedBox& box) {
    return BoundsOf(FrameOf(box));
}

glm::vec3 ReachOf(const BoxFrame& box) {
    glm::vec3 extent(0.0f);
    for (int i = 0; i < 3; ++i) {
        extent += glm::abs(box.axes[i]) * box.halfExtents[i];
    }
    // Wider by more than the axis test's own slack can add.
    const float margin = 1e-5f * (box.halfExtents.x + box.halfExtents.y + box.halfExtents.z) + 1e-6f;
    extent += glm::vec3(margin);
    return extent;
}

BoxBounds BoundsOf(const BoxFrame& box) {
    const glm::vec3 extent = ReachOf(box);
    return {box.center - extent, box.center + extent};
}

bool BoxesOverlap(const OrientedBox& a, const OrientedBox& b) {
    return IsFinite(a) && IsFinite(b) && FramesOverlap(FrameOf(a), FrameOf(b));
}

bool FramesOverlap(const BoxFrame& a, const BoxFrame& b) {
    const glm::mat3& axesA = a.axes;
    const glm::mat3& axesB = b.axes;
    const glm::vec3& ha = a.halfExtents;
    const glm::vec3& hb = b.halfExtents;
    // The centres' offset in A's frame.
    const glm::vec3 d = b.center - a.center;
    const float t[3] = {glm::dot(d, axesA[0]), glm::dot(d, axesA[1]), glm::dot(d, axesA[2])};
    // B's centre inside A: no axis below can part them. On each axis the offset reaches at most as far as A does
    // (|t| within A's half extents), and each reach below is at least A's, widened by the slack, which is more than
    // the rounding of these sums can take away (A not so thin that its numbers lose their precision).
    if (std::abs(t[0]) <= ha[0] && std::abs(t[1]) <= ha[1] && std::abs(t[2]) <= ha[2] && ha[0] >= kLeastReach &&
        ha[1] >= kLeastReach && ha[2] >= kLeastReach && hb[0] >= 0.0f && hb[1] >= 0.0f && hb[2] >= 0.0f) {
        return true;
    }
    // B's axes in A's frame.
    float r[3][3];
    float absR[3][3];
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            r[i][j] = glm::dot(axesA[i], axesB[j]);
            absR[i][j] = std::abs(r[i][j]) + kParallelSlack;
        }
    }

    // Separated along an axis only when strictly apart: equal reaches touch.
    for (int i = 0; i < 3; ++i) {
        const float rb = hb[0] * absR[i][0] + hb[1] * absR[i][1] + hb[2] * absR[i][2];
        if (std::abs(t[i]) > ha[i] + rb) {
            return false;
        }
    }
    for (int j = 0; j < 3; ++j) {
        const float ra = ha[0] * absR[0][j] + ha[1] * absR[1][j] + ha[2] * absR[2][j];
        if (std::abs(t[0] * r[0][j] + t[1] * r[1][j] + t[2] * r[2][j]) > ra + hb[j]) {
            return false;
        }
    }
    // A's axis i crossed with B's axis j.
    for (int i = 0; i < 3; ++i) {
        const int i1 = (i + 1) % 3;
        const int i2 = (i + 2) % 3;
        for (int j = 0; j < 3; ++j) {
            const int j1 = (j + 1) % 3;
            const int j2 = (j + 2) % 3;
            const float ra = ha[i1] * absR[i2][j] + ha[i2] * absR[i1][j];
            const float rb = hb[j1] * absR[i][j2] + hb[j2] * absR[i][j1];
            if (std::abs(t[i2] * r[i1][j] - t[i1] * r[i2][j]) > ra + rb) {
                return false;
            }
        }
    }
    return true;
}

}  // namespace fen
