/*
 * Vector, angle and rotation helpers built on glm, all free functions that keep no state. Most of
 * the work lies in the degenerate cases: short vectors, parallel or opposite directions, and
 * cosines that rounding pushes past 1 are caught before a division, acos or normalize could yield
 * NaN. Normalized supplies the zero-vector test that AngleAxis and LookRotation use to fall back
 * to the identity. Euler and EulerAngles share one rotation order, so a change to either needs the
 * matching change in the other.
 */
#include "platform/core/Math.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace fen::Math {
namespace {

// Steps towards the target without passing it: from 5 to 2 with maxDelta 1, delta is -3, min(3, 1)
// is 1 and the result is 4.
float ClampedMove(float from, float to, float maxDelta) {
    float delta = to - from;
    if (delta > 0.0f) {
        return from + std::min(delta, maxDelta);
    }
    return from - std::min(-delta, maxDelta);
}

// Some unit vector perpendicular to n (n is a unit vector).
glm::vec3 Perpendicular(glm::vec3 n) {
    // The helper axis must not be nearly parallel to n, or the cross product would shrink towards
    // zero; when n lies close to X, Y is used instead.
    glm::vec3 other = std::abs(n.x) < 0.9f ? glm::vec3(1.0f, 0.0f, 0.0f) : glm::vec3(0.0f, 1.0f, 0.0f);
    return glm::normalize(glm::cross(n, other));
}

float Wrap360(float degrees) {
    float r = std::fmod(degrees, 360.0f);
    // fmod keeps the sign of its input, so -90 stays -90 here and becomes 270.
    if (r < 0.0f) {
        r += 360.0f;
    }
    // A tiny negative remainder plus 360 can round to exactly 360, which must come out as 0.
    if (r >= 360.0f) {
        r -= 360.0f;
    }
    return r;
}

// Moves current towards target by at most maxDistanceDelta.
glm::vec3 MoveTowards(glm::vec3 current, glm::vec3 target, float maxDistanceDelta) {
    glm::vec3 d = target - current;
    float sq = glm::dot(d, d);
    // The zero test also prevents a division by zero below. A negative maxDistanceDelta skips the
    // arrival test and moves away from the target.
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
        return target;
    }
    return current + d / std::sqrt(sq) * maxDistanceDelta;
}

}  // namespace

glm::vec3 Normalized(glm::vec3 v) {
    float length = glm::length(v);
    return length > kEpsilon ? v / length : glm::vec3(0.0f);
}

glm::vec2 Normalized(glm::vec2 v) {
    float length = glm::length(v);
    return length > kEpsilon ? v / length : glm::vec2(0.0f);
}

bool Equal(glm::vec3 a, glm::vec3 b) {
    glm::vec3 d = a - b;
    return glm::dot(d, d) < 9.99999944e-11f;
}

bool Equal(glm::vec2 a, glm::vec2 b) {
    glm::vec2 d = a - b;
    return glm::dot(d, d) < 9.99999944e-11f;
}

bool Equal(glm::quat a, glm::quat b) {
    return glm::dot(a, b) > 1.0f - 1e-6f;
}

float Angle(glm::vec3 from, glm::vec3 to) {
    float denominator = std::sqrt(glm::dot(from, from) * glm::dot(to, to));
    if (denominator < 1e-15f) {
        return 0.0f;
    }
    // Rounding can leave the quotient just outside [-1, 1], where acos gives NaN.
    float cosine = std::clamp(glm::dot(from, to) / denominator, -1.0f, 1.0f);
    return std::acos(cosine) * kRad2Deg;
}

// Direction and length change separately: from (2, 0, 0) towards (0, 4, 0) with limits 0.5 and 1,
// the result is turned 0.5 radians towards Y and has length 3.
glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadiansDelta, float maxMagnitudeDelta) {
    float currentLength = glm::length(current);
    float targetLength = glm::length(target);
    // A vector this short has no usable direction, so the step is a straight move limited by
    // maxMagnitudeDelta alone.
    if (currentLength <= kEpsilon || targetLength <= kEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    glm::vec3 from = current / currentLength;
    glm::vec3 to = target / targetLength;
    float cosine = glm::dot(from, to);
    // Nearly equal directions give a cross product too small to serve as a turning axis.
    if (cosine > 1.0f - kEpsilon) {
        return MoveTowards(current, target, maxMagnitudeDelta);
    }
    glm::vec3 axis;
    float angle;
    if (cosine < -1.0f + kEpsilon) {
        // Opposite directions have no single plane of rotation, so one perpendicular axis is
        // picked.
        axis = Perpendicular(from);
        angle = maxRadiansDelta;
    } else {
        axis = glm::normalize(glm::cross(from, to));
        angle = std::min(maxRadiansDelta, std::acos(cosine));
    }
    glm::vec3 turned = glm::angleAxis(angle, axis) * from;
    return turned * ClampedMove(currentLength, targetLength, maxMagnitudeDelta);
}

float Lerp(float a, float b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t) {
    return a + (b - a) * std::clamp(t, 0.0f, 1.0f);
}

bool Approximately(float a, float b) {
    float scale = std::max(std::abs(a), std::abs(b));
    // The small floor makes 0 and 0 compare equal, since 0 < 0 would fail. For 1000000 and
    // 1000000.5 the tolerance is about 1, so they count as equal.
    return std::abs(b - a) < std::max(1e-6f * scale, std::numeric_limits<float>::denorm_min() * 8.0f);
}

glm::quat AngleAxis(float degrees, glm::vec3 axis) {
    glm::vec3 n = Normalized(axis);
    if (n == glm::vec3(0.0f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    return glm::angleAxis(degrees * kDeg2Rad, n);
}

glm::quat Euler(glm::vec3 degrees) {
    glm::quat x = glm::angleAxis(degrees.x * kDeg2Rad, glm::vec3(1.0f, 0.0f, 0.0f));
    glm::quat y = glm::angleAxis(degrees.y * kDeg2Rad, glm::vec3(0.0f, 1.0f, 0.0f));
    glm::quat z = glm::angleAxis(degrees.z * kDeg2Rad, glm::vec3(0.0f, 0.0f, 1.0f));
    // The rightmost factor acts first: Z, then X, then Y.
    return y * x * z;
}

glm::vec3 EulerAngles(glm::quat q) {
    // R = Ry * Rx * Rz, so R[1][2] (row 1, column 2) = -sin(x).
    glm::mat3 m = glm::mat3_cast(glm::normalize(q));
    // glm stores matrices by column, so the indices are swapped to read as row and column.
    auto at = [&](int row, int column) { return m[column][row]; };
    float sinX = std::clamp(-at(1, 2), -1.0f, 1.0f);
    float x = std::asin(sinX);
    float y;
    float z;
    if (std::abs(sinX) < 0.9999995f) {
        // Both arguments carry the same factor cos(x), which cancels in atan2 as long as it isn't
        // close to zero; the test above ensures that.
        y = std::atan2(at(0, 2), at(2, 2));
        z = std::atan2(at(1, 0), at(1, 1));
    } else {
        // Looking straight up or down: only y + z or y - z is defined; put it all in y.
        y = std::atan2(-at(2, 0), at(0, 0));
        z = 0.0f;
    }
    return glm::vec3(Wrap360(x * kRad2Deg), Wrap360(y * kRad2Deg), Wrap360(z * kRad2Deg));
}

glm::quat LookRotation(glm::vec3 forward, glm::vec3 up) {
    glm::vec3 f = Normalized(forward);
    if (f == glm::vec3(0.0f)) {
        return glm::quat(1.0f, 0.0f, 0.0f, 0.0f);
    }
    glm::vec3 right = glm::cross(up, f);
    // A zero up vector lands here too.
    if (glm::dot(right, right) < 1e-12f) {
        // Up is parallel to forward: any right will do; take the shortest turn from +Z.
        glm::vec3 axis = glm::cross(glm::vec3(0.0f, 0.0f, 1.0f), f);
        // Forward lies along Z itself: +Z needs no turn, and -Z takes half a turn about Y.
        if (glm::dot(axis, axis) < 1e-12f) {
            return f.z > 0.0f ? glm::quat(1.0f, 0.0f, 0.0f, 0.0f) : glm::angleAxis(3.14159265f, glm::vec3(0, 1, 0));
        }
        return glm::angleAxis(std::acos(std::clamp(f.z, -1.0f, 1.0f)), glm::normalize(axis));
    }
    right = glm::normalize(right);
    // Up is rebuilt square to the other two, because quat_cast expects an orthonormal basis.
    glm::vec3 newUp = glm::cross(f, right);
    glm::mat3 basis(right, newUp, f);  // columns
    return glm::normalize(glm::quat_cast(basis));
}

}  // namespace fen::Math
