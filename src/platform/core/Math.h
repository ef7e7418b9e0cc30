#pragma once
// Vector and rotation helpers with the engine's semantics (the game's numbers depend on them): a normalised tiny
// vector is zero, vectors compare equal within a small distance, Euler angles are degrees applied Z, then X, then Y.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace fen::Math {

inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kDeg2Rad = 0.017453292519943295f;
inline constexpr float kRad2Deg = 57.29577951308232f;

// v / |v|, or zero when |v| is at or below 1e-5.
glm::vec3 Normalized(glm::vec3 v);
glm::vec2 Normalized(glm::vec2 v);

// The engine's vector ==: squared distance below 1e-10.
bool Equal(glm::vec3 a, glm::vec3 b);
bool Equal(glm::vec2 a, glm::vec2 b);
// The engine's rotation ==: the same rotation within a dot product of 1 - 1e-6.
bool Equal(glm::quat a, glm::quat b);

// Unsigned angle in degrees (0..180) between two vectors; 0 when either is (nearly) zero.
float Angle(glm::vec3 from, glm::vec3 to);

// Turns current towards target by at most maxRadiansDelta and changes its length by at most maxMagnitudeDelta.
glm::vec3 RotateTowards(glm::vec3 current, glm::vec3 target, float maxRadiansDelta, float maxMagnitudeDelta);

// Linear interpolation with t clamped to [0, 1].
float Lerp(float a, float b, float t);
glm::vec3 Lerp(glm::vec3 a, glm::vec3 b, float t);
glm::vec2 Lerp(glm::vec2 a, glm::vec2 b, float t);

// True when a and b differ by less than a millionth of the larger magnitude.
bool Approximately(float a, float b);

// Rotation from Euler angles in degrees: z about Z first, then x about X, then y about Y.
glm::quat Euler(glm::vec3 degrees);
inline glm::quat Euler(float x, float y, float z) {
    return Euler(glm::vec3(x, y, z));
}
// Euler angles in degrees, each in [0, 360), such that Euler(EulerAngles(q)) is q.
glm::vec3 EulerAngles(glm::quat q);
// Rotation of degrees about axis.
glm::quat AngleAxis(float degrees, glm::vec3 axis);
// Rotation whose +Z looks along forward and whose +Y leans to up; identity for a zero forward.
glm::quat LookRotation(glm::vec3 forward, glm::vec3 up = glm::vec3(0.0f, 1.0f, 0.0f));

}  // namespace fen::Math
