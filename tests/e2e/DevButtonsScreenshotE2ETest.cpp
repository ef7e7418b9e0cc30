// The developers' debug buttons drawn in the window under Xvfb with Mesa's software OpenGL, in English and
// Korean: each button fills its rectangle from the screen's top left with its label in light text, nothing is drawn
// beside it, and the park test's button opens its popup under the buttons.

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "ScreenShot.h"
#include "support/TempDir.h"
#include "support/Xvfb.h"

namespace {

using fen::test::HasXvfbRun;
using fen::test::Pixel;
using Image = fen::test::ScreenImage;

std::optional<Image> LoadPng(const std::filesystem::path& file) {
    return fen::test::LoadScreenPng(file);
}

TEST(DevButtonsScreenshot, EachButtonFillsItsRectangleWithItsLabelInBothLanguages) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the buttons' pixels are not checked (install xvfb)";
    }
    struct Case {
        const char* behaviour;
        std::vector<std::pair<int, int>> topLefts;  // of each button
        std::pair<int, int> empty;                  // a point beside them
    };
    const Case cases[] = {
        {"TestAdvertise", {{0, 0}, {0, 100}}, {150, 50}},
        {"TestAni", {{0, 0}, {200, 0}}, {150, 50}},
        {"TestClearStage", {{0, 0}}, {150, 50}},
        {"TestMaterial", {{0, 0}}, {50, 150}},
        {"TestParabola", {{0, 0}}, {150, 50}},
        {"TestPark", {{0, 0}, {100, 0}}, {250, 50}},
        {"TestWave", {{0, 0}, {0, 100}}, {150, 150}},
    };
    fen::test::TempDir dir;
    ASSERT_EQ(fen::test::RunUnderXvfb({FEN_DEV_BUTTONS_SHOT, fen::test::SourceAssetsDir().string(), dir.Str()},
                                      dir / "out.txt"),
              0)
        << fen::test::ReadFile(dir / "out.txt");
    for (const std::string lang : {"eng", "kor"}) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.behaviour) + " " + lang);
            auto image = LoadPng(dir / (std::string(c.behaviour) + "_" + lang + ".png"));
            ASSERT_TRUE(image);
            for (const auto& [x, y] : c.topLefts) {
                // The back near its corners: dark grey, not the black behind.
                for (const auto& [dx, dy] : {std::pair{4, 4}, std::pair{95, 4}, std::pair{4, 95}, std::pair{95, 95}}) {
                    const int back = image->Brightness(x + dx, y + dy);
                    EXPECT_GT(back, 60) << x + dx << ", " << y + dy;
                    EXPECT_LT(back, 240) << x + dx << ", " << y + dy;
                }
                // The label: light text across the middle.
                EXPECT_GT(image->Brightest(x + 10, y + 20, x + 90, y + 80), 500) << x << ", " << y;
            }
            EXPECT_LT(image->Brightness(c.empty.first, c.empty.second), 60);
        }
        // The park test's button opened the advert-stop box in the middle of the screen.
        auto park = LoadPng(dir / ("TestPark_" + lang + ".png"));
        ASSERT_TRUE(park);
        EXPECT_GT(park->Brightness(640, 400), 150) << lang;
    }
}

}  // namespace
