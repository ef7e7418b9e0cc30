// The lobby in the window, under Xvfb with Mesa's software OpenGL: after the title's press and the fog, the
// map fills the picture where the title screen stood.

#include <gtest/gtest.h>

#include <cstdlib>
#include <set>
#include <string>
#include <tuple>

#include "GameRun.h"
#include "ScreenShot.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using fen::test::HasXvfbRun;

TEST(LobbyScreenshot, TheLobbyShowsTheMapWhereTheTitleStood) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the lobby's pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    const fen::test::GameResult run =
        fen::test::GameRun{
            .folder = dir.Path(), .frames = 130, .scripts = {"lobby_screenshots.txt"}, .log = "", .window = true}
            .Run();
    ASSERT_EQ(run.exitCode, 0) << run.out;
    auto before = fen::test::LoadScreenPng(dir / "title.png");
    auto after = fen::test::LoadScreenPng(dir / "lobby.png");
    ASSERT_TRUE(before && after);
    ASSERT_EQ(before->data.width, after->data.width);
    ASSERT_EQ(before->data.height, after->data.height);
    std::size_t changed = 0;
    std::set<std::tuple<int, int, int>> colours;
    const std::size_t pixels =
        static_cast<std::size_t>(after->data.width) * static_cast<std::size_t>(after->data.height);
    for (std::size_t i = 0; i < pixels; ++i) {
        const auto* a = &before->data.pixels[i * 4];
        const auto* b = &after->data.pixels[i * 4];
        changed += std::abs(a[0] - b[0]) + std::abs(a[1] - b[1]) + std::abs(a[2] - b[2]) > 30 ? 1 : 0;
        colours.emplace(b[0] / 16, b[1] / 16, b[2] / 16);
    }
    // The map, lit and shaded, covers most of the view in many colours.
    EXPECT_GT(changed, pixels / 2);
    EXPECT_GT(colours.size(), 20u);
}

}  // namespace
