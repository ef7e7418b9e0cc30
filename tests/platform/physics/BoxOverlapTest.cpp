// The exact box overlap and the layer matrix: rotated, touching and parted boxes; which layers the battle lets meet.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/physics/BoxOverlap.h"
#include "platform/physics/PhysicsSystem.h"
#include "support/EngineHarness.h"

namespace fen::test {
namespace {

OrientedBox Box(glm::vec3 center, glm::vec3 size, glm::vec3 eulerDegrees = glm::vec3(0.0f)) {
    return {center, glm::quat(glm::radians(eulerDegrees)), size * 0.5f};
}

TEST(BoxOverlapTest, SeparatingAxesDecideAndTouchingCounts) {
    const float root2 = std::sqrt(2.0f);
    const float inf = std::numeric_limits<float>::infinity();
    struct Case {
        const char* what;
        OrientedBox a;
        OrientedBox b;
        bool overlap;
    };
    const std::vector<Case> cases = {
        {"one inside the other", Box({0, 0, 0}, {4, 4, 4}), Box({0.5f, 0, 0}, {1, 1, 1}), true},
        {"overlapping faces", Box({0, 0, 0}, {1, 1, 1}), Box({0.9f, 0, 0}, {1, 1, 1}), true},
        {"touching faces", Box({0, 0, 0}, {1, 1, 1}), Box({1, 0, 0}, {1, 1, 1}), true},
        {"touching faces from above", Box({0, 0, 0}, {2, 1, 2}), Box({0.5f, 1, -0.5f}, {1, 1, 1}), true},
        {"touching edges", Box({0, 0, 0}, {1, 1, 1}), Box({1, 1, 0}, {1, 1, 1}), true},
        {"touching corners", Box({0, 0, 0}, {1, 1, 1}), Box({1, 1, 1}, {1, 1, 1}), true},
        {"a hair apart", Box({0, 0, 0}, {1, 1, 1}), Box({1.001f, 0, 0}, {1, 1, 1}), false},
        {"apart on the vertical only", Box({0, 0, 0}, {1, 1, 1}), Box({0, 1.5f, 0}, {1, 1, 1}), false},
        {"a flat box on a face", Box({0, 0, 0}, {1, 1, 1}), Box({0, 0.5f, 0}, {1, 0, 1}), true},
        // A unit square turned 45 degrees reaches root2 / 2 from its centre along x.
        {"diamond corner on a face", Box({0, 0, 0}, {1, 1, 1}), Box({0.5f + root2 / 2, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         true},
        {"diamond corner short of a face", Box({0, 0, 0}, {1, 1, 1}),
         Box({0.51f + root2 / 2, 0, 0}, {1, 1, 1}, {0, 45, 0}), false},
        {"diamond corner into a face", Box({0, 0, 0}, {1, 1, 1}), Box({0.45f + root2 / 2, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         true},
        // Both turned: the bounding squares overlap, the diamonds' faces part them.
        {"two diamonds beside each other", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({0.75f, 0, 0.75f}, {1, 1, 1}, {0, 45, 0}), false},
        {"two diamonds face to face", Box({0, 0, 0}, {1, 1, 1}, {0, 45, 0}),
         Box({0.5f, 0, 0.5f}, {1, 1, 1}, {0, 45, 0}), true},
        // Only an edge-to-edge axis parts these: two long bars crossed at right angles, one above the other.
        {"crossed bars apart", Box({0, 0, 0}, {4, 0.2f, 0.2f}, {45, 0, 0}),
         Box({0, 0.4f, 0}, {0.2f, 0.2f, 4}, {0, 0, 45}), false},
        {"crossed bars through each other", Box({0, 0, 0}, {4, 0.2f, 0.2f}, {45, 0, 0}),
         Box({0, 0.2f, 0}, {0.2f, 0.2f, 4}, {0, 0, 45}), true},
        // Turned -45 degrees about y the bar points at the origin and its end reaches into the box; +45 lies across.
        {"a long bar turned into a box", Box({0, 0, 0}, {1, 1, 1}), Box({2.2f, 0, 2.2f}, {6, 0.5f, 0.5f}, {0, -45, 0}),
         true},
        {"the same bar turned across", Box({0, 0, 0}, {1, 1, 1}), Box({2.2f, 0, 2.2f}, {6, 0.5f, 0.5f}, {0, 45, 0}),
         false},
        {"a non-finite box", Box({0, 0, 0}, {1, 1, 1}), Box({0, 0, 0}, {inf, 1, 1}), false},
        {"a NaN centre", Box({0, 0, 0}, {1, 1, 1}), Box({std::nanf(""), 0, 0}, {1, 1, 1}), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(BoxesOverlap(c.a, c.b), c.overlap);
        EXPECT_EQ(BoxesOverlap(c.b, c.a), c.overlap);
        // The bounds never drop a pair the exact test keeps.
        if (c.overlap) {
            EXPECT_TRUE(BoundsOverlap(BoundsOf(c.a), BoundsOf(c.b)));
        }
    }
}

// The separating axis test worked out again in double precision with unit axes: how far apart the boxes are along
// the axis that parts them most (negative: they overlap that deep at least along every axis).
double Gap(const BoxFrame& a, const BoxFrame& b) {
    auto axis = [](const BoxFrame& f, int i) { return glm::dvec3(f.axes[i]); };
    auto reach = [&](const BoxFrame& f, glm::dvec3 l) {
        double r = 0.0;
        for (int i = 0; i < 3; ++i) {
            r += std::abs(glm::dot(axis(f, i), l)) * f.halfExtents[i];
        }
        return r;
    };
    const glm::dvec3 d = glm::dvec3(b.center) - glm::dvec3(a.center);
    double gap = -std::numeric_limits<double>::infinity();
    auto along = [&](glm::dvec3 l) {
        const double length = glm::length(l);
        if (length > 1e-6) {
            l /= length;
            gap = std::max(gap, std::abs(glm::dot(d, l)) - reach(a, l) - reach(b, l));
        }
    };
    for (int i = 0; i < 3; ++i) {
        along(axis(a, i));
        along(axis(b, i));
        for (int j = 0; j < 3; ++j) {
            along(glm::cross(axis(a, i), axis(b, j)));
        }
    }
    return gap;
}

// Boxes of every shape, thin and flat ones too, turned every way, the second's centre often inside the first: the
// test's answer is the geometry's wherever the geometry is clear by more than rounding.
TEST(BoxOverlapTest, TheAnswerIsTheGeometrysForBoxesOfAnyShapeAndTurn) {
    std::uint32_t seed = 12345;
    auto next = [&] {
        seed = seed * 1664525u + 1013904223u;
        return static_cast<float>(seed >> 8) / static_cast<float>(1u << 24);
    };
    auto half = [&] {
        const float kind = next();
        return kind < 0.2f ? 0.01f + 0.02f * next() : kind < 0.3f ? 0.0f : 0.05f + 3.0f * next();
    };
    auto frame = [&](glm::vec3 center) {
        const glm::quat q =
            glm::normalize(glm::quat(next() * 2 - 1 + 0.001f, next() * 2 - 1, next() * 2 - 1, next() * 2 - 1));
        return FrameOf(OrientedBox{center, q, {half(), half(), half()}});
    };
    int overlapping = 0;
    int apart = 0;
    for (int n = 0; n < 20000; ++n) {
        const BoxFrame a = frame({next() * 4 - 2, next() * 4 - 2, next() * 4 - 2});
        glm::vec3 at;
        if (n % 2 == 0) {
            // Somewhere in or just past the first box, along its own axes.
            at = a.center;
            for (int i = 0; i < 3; ++i) {
                at += a.axes[i] * (a.halfExtents[i] * (next() * 2.4f - 1.2f));
            }
        } else {
            at = {next() * 6 - 3, next() * 6 - 3, next() * 6 - 3};
        }
        const BoxFrame b = frame(at);
        const double gap = Gap(a, b);
        if (std::abs(gap) < 1e-3) {
            continue;
        }
        SCOPED_TRACE("case " + std::to_string(n) + ", gap " + std::to_string(gap));
        EXPECT_EQ(FramesOverlap(a, b), gap < 0.0);
        EXPECT_EQ(FramesOverlap(b, a), gap < 0.0);
        ++(gap < 0.0 ? overlapping : apart);
    }
    // Both answers come up often enough for the comparison to mean something.
    EXPECT_GT(overlapping, 2000);
    EXPECT_GT(apart, 2000);
}

TEST(BoxOverlapTest, LayerMatrixStartsOpenAndIsSymmetric) {
    LayerMatrix matrix;
    EXPECT_TRUE(matrix.Meets(0, 0));
    EXPECT_TRUE(matrix.Meets(3, 31));
    EXPECT_EQ(matrix.Mask(7), 0xFFFFFFFFu);
    matrix.Set(3, 31, false);
    EXPECT_FALSE(matrix.Meets(3, 31));
    EXPECT_FALSE(matrix.Meets(31, 3));
    EXPECT_TRUE(matrix.Meets(3, 30));
    matrix.Fill(false);
    matrix.Set(5, 5, true);
    EXPECT_TRUE(matrix.Meets(5, 5));
    EXPECT_EQ(matrix.Mask(5), 1u << 5);
    // Numbers outside the table meet nothing and change nothing.
    matrix.Set(-1, 5, true);
    matrix.Set(5, 32, true);
    EXPECT_FALSE(matrix.Meets(-1, 5));
    EXPECT_FALSE(matrix.Meets(5, 32));
    EXPECT_EQ(matrix.Mask(32), 0u);
    EXPECT_EQ(matrix.Mask(5), 1u << 5);
}

TEST(BoxOverlapTest, TheBattleLetsSensorsMeetOnlyTheOtherSide) {
    // The table names every layer the battle uses.
    const std::vector<std::string> names = {"Default",        "UI",         "MapClick",        "DEFENDER",
                                            "ENEMY",          "BUILDING",   "WEAPON_DEFENDER", "WEAPON_ENEMY",
                                            "ARROW_DEFENDER", "ARROW_ENEMY"};
    for (const std::string& name : names) {
        EXPECT_GE(Layers::NameToLayer(name), 0) << name;
        EXPECT_EQ(Layers::LayerToName(Layers::NameToLayer(name)), name);
    }
    const std::set<std::pair<std::string, std::string>> meet = {
        {"WEAPON_DEFENDER", "ENEMY"}, {"ARROW_DEFENDER", "ENEMY"}, {"WEAPON_ENEMY", "DEFENDER"},
        {"WEAPON_ENEMY", "BUILDING"}, {"ARROW_ENEMY", "DEFENDER"}, {"ARROW_ENEMY", "BUILDING"},
    };
    ScopedLogCapture capture;
    EngineHarness h;
    PhysicsSystem& physics = PhysicsSystem::Install(h.Start());
    EXPECT_TRUE(physics.LayersMeet(Layers::NameToLayer("WEAPON_DEFENDER"), Layers::NameToLayer("DEFENDER")));
    SetBattleLayerMatrix(physics);
    for (const std::string& a : names) {
        for (const std::string& b : names) {
            const bool expected = meet.contains({a, b}) || meet.contains({b, a});
            EXPECT_EQ(physics.LayersMeet(Layers::NameToLayer(a), Layers::NameToLayer(b)), expected) << a << " " << b;
        }
    }
    int pairs = 0;
    for (int a = 0; a < Layers::kCount; ++a) {
        for (int b = a; b < Layers::kCount; ++b) {
            pairs += physics.LayersMeet(a, b) ? 1 : 0;
        }
    }
    EXPECT_EQ(pairs, 6);
    EXPECT_FALSE(capture->Contains("No layer named"));
}

}  // namespace
}  // namespace fen::test
