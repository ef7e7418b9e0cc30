/*
 * Samples PerlinNoise to pin down its range, its smoothness and its value for input that is not
 * finite.
 */
#include "platform/runtime/Noise.h"

#include <cmath>

#include <gtest/gtest.h>

namespace {

TEST(PerlinNoise, StaysWithinZeroAndOneAndIsHalfAtWholePoints) {
    for (int i = -40; i <= 40; ++i) {
        for (int j = -40; j <= 40; ++j) {
            const float x = static_cast<float>(i) * 0.37f;
            const float y = static_cast<float>(j) * 0.41f;
            const float n = fen::PerlinNoise(x, y);
            ASSERT_GE(n, 0.0f) << x << ", " << y;
            ASSERT_LE(n, 1.0f) << x << ", " << y;
        }
        // Gradient noise is zero at whole points, which maps to the middle of the 0 to 1 range.
        EXPECT_FLOAT_EQ(fen::PerlinNoise(static_cast<float>(i), static_cast<float>(i * 3)), 0.5f);
    }
}

TEST(PerlinNoise, IsSmoothAndVaries) {
    // A small step moves the value a little; across a cell it changes.
    bool varies = false;
    for (int i = 0; i < 200; ++i) {
        const float x = 0.05f * static_cast<float>(i) + 0.13f;
        const float y = 2.71f;
        // With a step of 0.001, a limit of 0.01 fails slopes of about 10 and up.
        EXPECT_LT(std::abs(fen::PerlinNoise(x + 1e-3f, y) - fen::PerlinNoise(x, y)), 0.01f) << x;
        // A constant 0.5 would pass the smoothness check, so one sample must lie more than 0.05
        // away from it.
        varies = varies || std::abs(fen::PerlinNoise(x, y) - 0.5f) > 0.05f;
    }
    EXPECT_TRUE(varies);
}

TEST(PerlinNoise, NotFiniteInputGivesTheMiddle) {
    EXPECT_FLOAT_EQ(fen::PerlinNoise(NAN, 1.0f), 0.5f);
    EXPECT_FLOAT_EQ(fen::PerlinNoise(1.5f, INFINITY), 0.5f);
}

}  // namespace
