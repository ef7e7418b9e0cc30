// Each shipped map in a window under Xvfb with Mesa's software OpenGL, the largest save's militaries on their
// tiles, from the game camera's start pose: every tile and commander lies in the frame, and the units are drawn
// over the ground around each commander.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "FieldContent.h"
#include "platform/render/Texture.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using fen::test::HasXvfbRun;
using fen::test::RunUnderXvfb;

struct FieldPoint {
    std::string kind;
    std::string name;
    float x = 0.0f;
    float y = 0.0f;
};

class FieldScreenshotTest : public ::testing::TestWithParam<field_test::ShippedMap> {};

TEST_P(FieldScreenshotTest, TheMilitariesStandOnTheirTilesInTheStartView) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is not installed";
    }
    fen::test::TempDir dir;
    const std::string index = std::to_string(GetParam().index);
    const int code = RunUnderXvfb({FEN_FIELD_SCREENSHOT, dir.Str(), index}, dir / "run.txt");
    ASSERT_EQ(code, 0) << fen::test::ReadFile(dir / "run.txt");

    std::string error;
    const auto image = fen::Texture::DecodePng(fen::test::ReadFile(dir / ("map_" + index + ".png")), error);
    ASSERT_TRUE(image) << error;
    ASSERT_EQ(image->width, 1280);
    ASSERT_EQ(image->height, 720);
    auto pixel = [&](int x, int y) {
        const std::size_t i = (static_cast<std::size_t>(y) * 1280u + static_cast<std::size_t>(x)) * 4u;
        return glm::ivec3(image->pixels[i], image->pixels[i + 1], image->pixels[i + 2]);
    };

    std::ifstream in(dir / ("points_" + index + ".txt"));
    std::vector<FieldPoint> points;
    for (FieldPoint p; in >> p.kind >> p.name >> p.x >> p.y;) {
        points.push_back(p);
    }
    ASSERT_GE(points.size(), 12u + static_cast<std::size_t>(field_test::kHeroCount));
    for (const FieldPoint& p : points) {
        SCOPED_TRACE(p.kind + " " + p.name);
        EXPECT_GT(p.x, 20.0f);
        EXPECT_LT(p.x, 1260.0f);
        EXPECT_GT(p.y, 20.0f);
        EXPECT_LT(p.y, 700.0f);
        if (p.kind != "commander") {
            continue;
        }
        // A squad of thirteen stands about its commander: the block just above its feet is not all one colour.
        const int cx = static_cast<int>(p.x);
        const int cy = static_cast<int>(p.y);
        const glm::ivec3 first = pixel(cx, cy);
        int differing = 0;
        for (int dy = 0; dy <= 30; dy += 3) {
            for (int dx = -15; dx <= 15; dx += 3) {
                const glm::ivec3 c = pixel(cx + dx, cy + dy);
                differing += glm::any(glm::greaterThan(glm::abs(c - first), glm::ivec3(24))) ? 1 : 0;
            }
        }
        EXPECT_GT(differing, 5);
    }
}

INSTANTIATE_TEST_SUITE_P(EachMap, FieldScreenshotTest, ::testing::ValuesIn(field_test::kShippedMaps),
                         [](const auto& row) { return std::string(row.param.name); });

}  // namespace
