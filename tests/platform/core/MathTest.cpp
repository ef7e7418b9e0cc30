// Vector helpers with the engine's semantics.

#include <gtest/gtest.h>

#include <cmath>

#include "platform/core/Math.h"

namespace fen {
namespace {

// The cut-off is a length of about 1e-5: 9e-6 and 1e-5 itself give zero, while 2e-5 already gives
// a unit vector.
TEST(MathTest, NormalizedIsZeroForTinyVectors) {
    EXPECT_EQ(Math::Normalized(glm::vec3(0, 0, 0)), glm::vec3(0));
    EXPECT_EQ(Math::Normalized(glm::vec3(1e-5f, 0, 0)), glm::vec3(0));
    EXPECT_EQ(Math::Normalized(glm::vec3(0, 9e-6f, 0)), glm::vec3(0));
    glm::vec3 n = Math::Normalized(glm::vec3(2e-5f, 0, 0));
    EXPECT_FLOAT_EQ(n.x, 1.0f);
    // The length is 5, so the parts become 3/5 and 4/5.
    glm::vec3 m = Math::Normalized(glm::vec3(3, 0, 4));
    EXPECT_FLOAT_EQ(m.x, 0.6f);
    EXPECT_FLOAT_EQ(m.z, 0.8f);
    EXPECT_EQ(Math::Normalized(glm::vec2(1e-6f, 0)), glm::vec2(0));
    // A plain division by the length would be 0/0 here, which is NaN.
    EXPECT_FALSE(std::isnan(Math::Normalized(glm::vec3(0)).x));
}

TEST(MathTest, VectorEqualityUsesASquaredDistance) {
    struct Case {
        glm::vec3 a, b;
        bool equal;
    };
    const Case cases[] = {
        {{1, 2, 3}, {1, 2, 3}, true},
        {{0, 0, 0}, {9e-6f, 0, 0}, true},     // 8.1e-11 below 1e-10
        {{0, 0, 0}, {1.1e-5f, 0, 0}, false},  // 1.21e-10
        {{5, 5, 5}, {5, 5, 5.001f}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::Equal(c.a, c.b), c.equal) << c.b.x << " " << c.b.z;
    }
    // The gap is about 1e-6 and its square about 1e-12, well below the limit.
    EXPECT_TRUE(Math::Equal(glm::vec2(1, 1), glm::vec2(1, 1.000001f)));
}

// Length plays no part: (0, 0, -5) is still 180 degrees from (0, 0, 1). A zero vector has no
// direction, so the result is defined as 0 on either side.
TEST(MathTest, AngleInDegreesAndZeroForZeroVectors) {
    EXPECT_FLOAT_EQ(Math::Angle({0, 0, 1}, {1, 0, 0}), 90.0f);
    EXPECT_FLOAT_EQ(Math::Angle({0, 0, 1}, {0, 0, -5}), 180.0f);
    EXPECT_FLOAT_EQ(Math::Angle({0, 0, 1}, {0, 0, 1}), 0.0f);
    EXPECT_FLOAT_EQ(Math::Angle({0, 0, 0}, {1, 0, 0}), 0.0f);
    EXPECT_FLOAT_EQ(Math::Angle({1, 0, 0}, {0, 0, 0}), 0.0f);
    EXPECT_NEAR(Math::Angle({1, 0, 0}, {1, 1, 0}), 45.0f, 1e-4f);
}

TEST(MathTest, RotateTowardsTurnsByAtMostTheStep) {
    // A quarter turn asked, one radian allowed.
    glm::vec3 turned = Math::RotateTowards({0, 0, 1}, {1, 0, 0}, 1.0f, 0.0f);
    // One radian is about 57.3 degrees, less than the 90 that separate the two directions, so the
    // step is the limit.
    EXPECT_NEAR(Math::Angle({0, 0, 1}, turned), 57.29578f, 1e-3f);
    EXPECT_NEAR(glm::length(turned), 1.0f, 1e-5f);
    // Angle has no sign, so the positive x is what shows the turn went towards the target and not
    // away from it.
    EXPECT_GT(turned.x, 0.0f);
    // Enough to arrive: the target direction, with the length changed by at most the magnitude step.
    glm::vec3 arrived = Math::RotateTowards({0, 0, 1}, {3, 0, 0}, 2.0f, 0.5f);
    // Two radians exceed the quarter turn of about 1.57, so the direction is reached; the length
    // goes from 1 towards 3 by at most 0.5, giving 1.5.
    EXPECT_NEAR(arrived.x, 1.5f, 1e-5f);
    EXPECT_NEAR(arrived.z, 0.0f, 1e-5f);
    // Opposite directions still turn.
    glm::vec3 opposite = Math::RotateTowards({0, 0, 1}, {0, 0, -1}, 0.5f, 0.0f);
    // Opposite vectors have no unique axis to turn about, so the angle is checked and the
    // direction is left open.
    EXPECT_NEAR(Math::Angle({0, 0, 1}, opposite), 0.5f * Math::kRad2Deg, 1e-3f);
    // A zero current moves towards the target by the magnitude step.
    glm::vec3 fromZero = Math::RotateTowards({0, 0, 0}, {0, 0, 2}, 1.0f, 0.5f);
    EXPECT_NEAR(fromZero.z, 0.5f, 1e-6f);
}

TEST(MathTest, LerpClampsAndApproximatelyIsRelative) {
    EXPECT_FLOAT_EQ(Math::Lerp(0.0f, 10.0f, 0.25f), 2.5f);
    EXPECT_FLOAT_EQ(Math::Lerp(0.0f, 10.0f, 2.0f), 10.0f);
    EXPECT_FLOAT_EQ(Math::Lerp(0.0f, 10.0f, -1.0f), 0.0f);
    EXPECT_EQ(Math::Lerp(glm::vec3(0), glm::vec3(2, 4, 6), 0.5f), glm::vec3(1, 2, 3));
    // The tolerance grows with the values: 0.5 is accepted at a million, while 0.00001 is refused
    // at 1. Next to zero it shrinks so far that even 1e-30 counts as different.
    EXPECT_TRUE(Math::Approximately(1.0f, 1.0f + 1e-7f));
    EXPECT_FALSE(Math::Approximately(1.0f, 1.00001f));
    EXPECT_TRUE(Math::Approximately(1e6f, 1e6f + 0.5f));
    EXPECT_TRUE(Math::Approximately(0.0f, 0.0f));
    EXPECT_FALSE(Math::Approximately(0.0f, 1e-30f));
}

}  // namespace
}  // namespace fen
