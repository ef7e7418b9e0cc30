// Stage 1 in the window under Xvfb on the fixed clock with a seed: the first ship, within a few units of the end
// of its route, shows its red sail at the point its sail projects to (no HUD drawn over it), and a frame of the
// king's melee with the landed troop shows both sides' colours about the fight, the king's blue and the raiders'
// red, standing out from the grass.

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>

#include "ScreenShot.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using fen::test::Pixel;

bool Red(Pixel p) {
    return p.r > p.g + 50 && p.r > p.b + 50;
}
bool Blue(Pixel p) {
    return p.b > p.r + 40 && p.b > p.g + 10;
}

TEST(BattleScreenshot, TheShipSailsInInViewAndTheMeleeShowsBothSides) {
    if (!fen::test::HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the battle's pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    std::filesystem::create_directories(dir / "data");
    ASSERT_EQ(fen::test::RunUnderXvfb({FEN_BATTLE_SHOT, (dir / "data").string(), dir.Str(), "7"}, dir / "out.txt"), 0)
        << fen::test::ReadFile(dir / "out.txt");

    std::map<std::string, std::pair<float, float>> points;
    std::ifstream in(dir / "points.txt");
    std::string what;
    float x = 0, y = 0;
    while (in >> what >> x >> y) {
        points[what] = {x, y};
    }
    ASSERT_EQ(points.size(), 3u) << fen::test::ReadFile(dir / "points.txt");

    const auto ship = fen::test::LoadScreenPng(dir / "ship.png");
    ASSERT_TRUE(ship);
    // Screen points from the bottom left; the picture's rows from the top.
    const auto [sx, sy] = points["Sail"];
    ASSERT_TRUE(sx >= 20 && sx <= 1260 && sy >= 20 && sy <= 700) << sx << ", " << sy;
    int sail = 0;
    for (int dy = -3; dy <= 3; ++dy) {
        for (int dx = -3; dx <= 3; ++dx) {
            sail += Red(ship->At(static_cast<int>(sx) + dx, 719 - static_cast<int>(sy) + dy)) ? 1 : 0;
        }
    }
    EXPECT_GE(sail, 25) << "at " << sx << ", " << sy << ": "
                        << ship->At(static_cast<int>(sx), 719 - static_cast<int>(sy));

    const auto melee = fen::test::LoadScreenPng(dir / "melee.png");
    ASSERT_TRUE(melee);
    const auto [kx, ky] = points["King"];
    const auto [fx, fy] = points["Foe"];
    const int cx = static_cast<int>((kx + fx) / 2);
    const int cy = 719 - static_cast<int>((ky + fy) / 2);
    int red = 0, blue = 0;
    // The units stand up from their feet: the box reaches further up the screen than down.
    for (int py = cy - 60; py <= cy + 20; ++py) {
        for (int px = cx - 50; px <= cx + 50; ++px) {
            const Pixel p = melee->At(px, py);
            red += Red(p) ? 1 : 0;
            blue += Blue(p) ? 1 : 0;
        }
    }
    EXPECT_GE(blue, 30) << "the king's side about " << cx << ", " << cy;
    EXPECT_GE(red, 60) << "the raiders about " << cx << ", " << cy;
}

}  // namespace
