// The stage list, the result popups, the map selection, the treasure storage and the shop drawn in the window, in
// English and Korean, under xvfb-run with Mesa's software OpenGL: the next stage's button stands out green beside the
// blue cleared ones, the victory shows its earned stars lit and the missing one dark, each map row shows its own
// button, the storage's level-up goes at the last level and each shop row shows the button its state calls for.

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

#include "Xvfb.h"
#include "platform/render/Texture.h"
#include "support/TempDir.h"

namespace {

using fen::test::HasXvfbRun;

struct Pixel {
    int r = 0, g = 0, b = 0;
};

struct Image {
    fen::TextureData data;
    // Screen pixels, origin top left as the layouts are drawn on screen.
    Pixel At(int x, int yFromTop) const {
        const int y = data.height - 1 - yFromTop;
        const std::size_t i = (static_cast<std::size_t>(y) * static_cast<std::size_t>(data.width) + x) * 4;
        return {data.pixels[i], data.pixels[i + 1], data.pixels[i + 2]};
    }
};

std::optional<Image> LoadPng(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    std::string error;
    auto data = fen::Texture::DecodePng(bytes.str(), error);
    if (!data) {
        ADD_FAILURE() << file << ": " << error;
        return std::nullopt;
    }
    EXPECT_EQ(data->width, 1280) << file;
    EXPECT_EQ(data->height, 720) << file;
    return Image{std::move(*data)};
}

TEST(PopupScreenshot, TheStageListTheVictoryTheMapsAndTheStorageShowTheirStatesInBothLanguages) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "xvfb-run is missing, so the popups' pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    for (const std::string lang : {"eng", "kor"}) {
        const std::string command = std::string("'") + FEN_POPUP_SHOT + "' '" + fen::test::SourceAssetsDir().string() +
                                    "' '" + dir.Str() + "' " + lang;
        ASSERT_EQ(fen::test::RunUnderXvfb(command, dir / ("out_" + lang + ".txt"), 4409), 0)
            << fen::test::ReadFile(dir / ("out_" + lang + ".txt"));
        for (const char* screen : {"page_reward", "defeat", "reincarnation"}) {
            EXPECT_TRUE(LoadPng(dir / (std::string(screen) + "_" + lang + ".png"))) << screen;
        }
        auto list = LoadPng(dir / ("stage_list_" + lang + ".png"));
        ASSERT_TRUE(list);
        // Stage 16, cleared, in the first slot; stage 20, the next to play, in the fifth.
        const Pixel cleared = list->At(150, 140);
        const Pixel next = list->At(1010, 140);
        EXPECT_GT(cleared.b, cleared.r + 40) << lang;
        EXPECT_GT(next.g, next.r + 40) << lang;
        EXPECT_GT(next.g, next.b + 40) << lang;

        auto victory = LoadPng(dir / ("victory_" + lang + ".png"));
        ASSERT_TRUE(victory);
        // Two stars of three: the first lit, the third dark.
        const Pixel lit = victory->At(520, 335);
        const Pixel dark = victory->At(760, 335);
        EXPECT_GT(lit.r, lit.b + 80) << lang;
        EXPECT_LT(dark.r + dark.g, lit.r + lit.g - 150) << lang;

        auto maps = LoadPng(dir / ("map_select_" + lang + ".png"));
        ASSERT_TRUE(maps);
        // The map in use has the grey mark, the one for sale the green buy button, the owned one the blue put-on.
        const Pixel inUse = maps->At(1040, 200);
        const Pixel buy = maps->At(1040, 385);
        const Pixel putOn = maps->At(1040, 565);
        EXPECT_LT(std::abs(inUse.r - inUse.b), 30) << lang;
        EXPECT_GT(inUse.r, 120) << lang;
        EXPECT_GT(buy.g, buy.r + 40) << lang;
        EXPECT_GT(buy.g, buy.b + 40) << lang;
        EXPECT_GT(putOn.b, putOn.r + 40) << lang;

        // The level-up button is green below a lower level and gone at the last one.
        auto store = LoadPng(dir / ("treasure_store_" + lang + ".png"));
        auto last = LoadPng(dir / ("treasure_store_max_" + lang + ".png"));
        ASSERT_TRUE(store && last);
        const Pixel levelUp = store->At(520, 355);
        const Pixel gone = last->At(520, 355);
        EXPECT_GT(levelUp.g, levelUp.r + 40) << lang;
        EXPECT_LT(gone.g, gone.r + 20) << lang;

        for (const char* screen : {"shop_gold", "shop_gem", "shop_hero_explain"}) {
            EXPECT_TRUE(LoadPng(dir / (std::string(screen) + "_" + lang + ".png"))) << screen;
        }
        // The relic tab: the myth pack's offer button blue, the relic rows' gem buttons green.
        auto relic = LoadPng(dir / ("shop_relic_" + lang + ".png"));
        ASSERT_TRUE(relic);
        const Pixel offer = relic->At(1150, 240);
        const Pixel relicGems = relic->At(990, 390);
        EXPECT_GT(offer.b, offer.r + 40) << lang;
        EXPECT_GT(relicGems.g, relicGems.r + 40) << lang;
        // The hero tab: the deployed hero can be withdrawn (red), the hired one deployed (blue), the next hired
        // (green); held on a locked hero, its row shows the grey lock.
        auto heroes = LoadPng(dir / ("shop_hero_" + lang + ".png"));
        auto limit = LoadPng(dir / ("shop_hero_limit_" + lang + ".png"));
        ASSERT_TRUE(heroes && limit);
        const Pixel withdraw = heroes->At(1180, 260);
        const Pixel deploy = heroes->At(1180, 450);
        const Pixel hire = heroes->At(1180, 640);
        const Pixel locked = limit->At(1180, 450);
        EXPECT_GT(withdraw.r, withdraw.g + 60) << lang;
        EXPECT_GT(deploy.b, deploy.r + 40) << lang;
        EXPECT_GT(hire.g, hire.r + 40) << lang;
        EXPECT_LT(std::abs(locked.r - locked.b), 30) << lang;
        EXPECT_GT(locked.r, 90) << lang;
    }
}

}  // namespace
