// Every shipped map drawn in the window from the game camera's start pose, under Xvfb with Mesa's software
// OpenGL: the map covers the view, its ground is drawn in its own colours, and every building, tile and hero start
// point lies in view with the buildings and the shown tiles standing out from the ground; a second later the sea's
// wave and the windmill's sails have moved.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "ScreenShot.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace fen {
namespace {

using test::HasXvfbRun;
using test::RunUnderXvfb;

using test::Pixel;

int Difference(Pixel a, Pixel b) {
    return std::abs(a.r - b.r) + std::abs(a.g - b.g) + std::abs(a.b - b.b);
}

// A point the map program placed on the screen, in window pixels from the bottom left.
struct MapPoint {
    std::string what;
    float x = 0;
    float y = 0;
};

TEST(MapScreenshot, EveryMapFillsTheStartViewWithItsBuildingsAndTilesInSight) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the maps' pixels are not checked (install xvfb)";
    }
    test::TempDir dir;
    const int code = RunUnderXvfb({FEN_MAP_SHOT, test::SourceAssetsDir().string(), dir.Str()}, dir / "out.txt");
    ASSERT_EQ(code, 0) << test::ReadFile(dir / "out.txt");

    std::map<std::string, std::vector<MapPoint>> maps;
    std::ifstream in(dir / "points.txt");
    std::string map;
    MapPoint point;
    while (in >> map >> point.what >> point.x >> point.y) {
        maps[map].push_back(point);
    }
    ASSERT_EQ(maps.size(), 3u);
    // The camera's clear colour: the map must leave none of it showing.
    const Pixel clear{28, 41, 61};
    for (const auto& [name, points] : maps) {
        SCOPED_TRACE(name);
        const auto image = test::LoadScreenPng(dir / (name + ".png"));
        ASSERT_TRUE(image && image->data.width == 1280 && image->data.height == 720);

        std::map<Pixel, int> counts;
        int cleared = 0;
        for (int y = 0; y < 720; ++y) {
            for (int x = 0; x < 1280; ++x) {
                const Pixel p = image->AtFromBottom(x, y);
                ++counts[p];
                cleared += Difference(p, clear) <= 6 ? 1 : 0;
            }
        }
        EXPECT_EQ(cleared, 0) << "the view shows past the map's ground and sea";
        // The most common colour is the island's grass, lit: green before red and blue.
        Pixel ground;
        int most = 0;
        for (const auto& [p, n] : counts) {
            if (n > most) {
                most = n;
                ground = p;
            }
        }
        EXPECT_TRUE(ground.g > ground.r && ground.g > ground.b) << "the ground is " << ground;

        int buildings = 0;
        int tiles = 0;
        for (const MapPoint& p : points) {
            const int x = static_cast<int>(p.x);
            const int y = static_cast<int>(p.y);
            ASSERT_TRUE(x >= 0 && x < 1280 && y >= 0 && y < 720) << p.what << " at " << p.x << ", " << p.y;
            const Pixel at = image->AtFromBottom(x, y);
            if (p.what.rfind("Tile_", 0) == 0) {
                ++tiles;
                // A shown tile lightens the ground under it (the plateau's lighter grass included).
                EXPECT_GT(at.Sum(), ground.Sum() + 60) << p.what << " at " << x << ", " << y << ": " << at;
            } else if (p.what == "Castle" || p.what.rfind("Building_", 0) == 0) {
                ++buildings;
                EXPECT_GT(Difference(at, ground), 60) << p.what << " at " << x << ", " << y << ": " << at;
            }
        }
        EXPECT_EQ(buildings, 3);
        EXPECT_GE(tiles, 12);

        // A second later the sea's wave and the windmill's sails have moved: the boxes about their points differ.
        const auto next = test::LoadScreenPng(dir / (name + "_later.png"));
        ASSERT_TRUE(next && next->data.width == 1280 && next->data.height == 720);
        for (const char* moving : {"Sea", "Sails"}) {
            const auto it =
                std::find_if(points.begin(), points.end(), [&](const MapPoint& p) { return p.what == moving; });
            ASSERT_NE(it, points.end()) << moving;
            int changed = 0;
            for (int y = static_cast<int>(it->y) - 30; y <= static_cast<int>(it->y) + 30; ++y) {
                for (int x = static_cast<int>(it->x) - 30; x <= static_cast<int>(it->x) + 30; ++x) {
                    if (x >= 0 && x < 1280 && y >= 0 && y < 720) {
                        changed += Difference(image->AtFromBottom(x, y), next->AtFromBottom(x, y)) > 6 ? 1 : 0;
                    }
                }
            }
            EXPECT_GT(changed, 40) << moving << " did not move in a second about " << it->x << ", " << it->y;
        }
    }
}

}  // namespace
}  // namespace fen
