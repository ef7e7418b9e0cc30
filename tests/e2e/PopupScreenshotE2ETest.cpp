// The stage list, the result popups, the map selection, the treasure storage, the hero information popup with its
// military, relic and king-buff tabs, the soldier catalogue and the shop drawn in the window, in English and Korean,
// under Xvfb with Mesa's software OpenGL: the next stage's button stands out green beside the blue cleared ones,
// the victory shows its earned stars lit and the missing one dark, each map row shows its own button, the storage's
// level-up goes at the last level, a finished exploration's button turns green, a selected soldier's slot is marked
// over its frame, a rare relic's frame is green, a held relic lights its owned star line, the king buffs' prices sit
// on their gem and gold buttons and each shop row shows the button its state calls for.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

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

TEST(PopupScreenshot, TheStageListTheVictoryTheMapsTheStorageAndTheHeroTabsShowTheirStatesInBothLanguages) {
    if (!HasXvfbRun()) {
        GTEST_SKIP() << "Xvfb is missing, so the popups' pixels are not checked (install xvfb)";
    }
    fen::test::TempDir dir;
    for (const std::string lang : {"eng", "kor"}) {
        ASSERT_EQ(fen::test::RunUnderXvfb({FEN_POPUP_SHOT, fen::test::SourceAssetsDir().string(), dir.Str(), lang},
                                          dir / ("out_" + lang + ".txt")),
                  0)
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

        // A rare relic's frame takes its grade's green; holding the relic owned twice lights the second comment line.
        auto relics = LoadPng(dir / ("relic_tab_" + lang + ".png"));
        auto held = LoadPng(dir / ("relic_comment_" + lang + ".png"));
        ASSERT_TRUE(relics && held);
        const Pixel rare = relics->At(100, 600);
        EXPECT_GT(rare.g, rare.r + 40) << lang;
        const Pixel litLine = held->At(100, 180);
        const Pixel unlit = held->At(100, 120);
        EXPECT_GT(litLine.r, litLine.b + 60) << lang;
        EXPECT_LT(unlit.r, 100) << lang;

        // The king buffs' price buttons: gems on blue, gold on yellow.
        auto buffs = LoadPng(dir / ("king_buff_tab_" + lang + ".png"));
        ASSERT_TRUE(buffs);
        const Pixel gem = buffs->At(960, 410);
        const Pixel gold = buffs->At(1130, 410);
        EXPECT_GT(gem.b, gem.r + 40) << lang;
        EXPECT_GT(gold.r, gold.b + 60) << lang;
        EXPECT_TRUE(LoadPng(dir / ("catalogue_" + lang + ".png"))) << lang;

        // The MILITARY tab: the king has no exploration buttons, a hero at home grey ones, and a hero whose relic
        // exploration is over a green relic button beside a grey promotion one.
        auto king = LoadPng(dir / ("hero_info_king_" + lang + ".png"));
        auto hero = LoadPng(dir / ("hero_info_hero_" + lang + ".png"));
        auto explorer = LoadPng(dir / ("hero_info_explore_" + lang + ".png"));
        ASSERT_TRUE(king && hero && explorer);
        const Pixel none = king->At(970, 445);
        EXPECT_GT(none.r, 200) << lang;
        EXPECT_GT(none.r, none.b + 30) << lang;
        for (const Pixel grey : {hero->At(970, 445), hero->At(970, 605), explorer->At(970, 605)}) {
            EXPECT_LT(std::abs(grey.r - grey.b), 25) << lang;
            EXPECT_LT(std::abs(grey.r - grey.g), 25) << lang;
        }
        // Selecting the soldier on spot 1 marks its slot: at least half of the slot frame's border pixels change
        // by 40 or more in some channel.
        auto selected = LoadPng(dir / ("hero_info_king_selected_" + lang + ".png"));
        ASSERT_TRUE(selected);
        const int left = 460, top = 377, right = 570, bottom = 473, rim = 6;
        int border = 0;
        int changed = 0;
        for (int y = top; y < bottom; ++y) {
            for (int x = left; x < right; ++x) {
                if (x >= left + rim && x < right - rim && y >= top + rim && y < bottom - rim) {
                    continue;
                }
                ++border;
                const Pixel a = king->At(x, y);
                const Pixel b = selected->At(x, y);
                if (std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)}) >= 40) {
                    ++changed;
                }
            }
        }
        EXPECT_GE(changed * 2, border) << lang << ": " << changed << " of " << border << " border pixels changed";
        const Pixel done = explorer->At(970, 445);
        EXPECT_GT(done.g, done.r + 60) << lang;
        EXPECT_GT(done.g, done.b + 60) << lang;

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
