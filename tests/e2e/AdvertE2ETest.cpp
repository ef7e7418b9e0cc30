// The advert offer through the real executable headless: the HUD's advert button, the offer's OK, the local
// service's video played to its reward, and the gems on the HUD afterwards.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "GameRun.h"
#include "support/TempDir.h"

namespace {

using fen::test::FrameOf;
using fen::test::LogLine;

TEST(AdvertE2ETest, TheOffersVideoPlaysToItsRewardAndTheHudShowsTheGems) {
    fen::test::TempDir dir;
    // A device that has seen the story and the tutorial, so the first taps reach the HUD.
    const fen::test::GameRun run{
        .folder = dir.Path(), .frames = 400, .guidanceSeen = true, .scripts = {"advert_video.txt"}};
    ASSERT_EQ(run.Run().exitCode, 0);
    const std::vector<LogLine> lines = run.ReadLog();

    const long long shown = FrameOf(lines, "PLATFORM, adverts: rewarded video fenbulwark-rewarded-gems shown");
    ASSERT_GT(shown, 0);
    EXPECT_EQ(FrameOf(lines, "ShowRewardAd 2. True"), shown);
    const long long rewarded = FrameOf(lines, "NORMAL, HandleRewardBasedVideoRewarded event received for coins");
    EXPECT_GT(rewarded, shown);
    EXPECT_EQ(FrameOf(lines, "NORMAL, HandleRewardBasedVideoClosed event received"), rewarded);
    // 1500 gems of a new save and the first video's 50; the cool-down starts.
    EXPECT_GT(FrameOf(lines, "PLATFORM, ui label Camera/UI_MAIN_ROOT/TOP_RIGHT/BtnGemShop/LBValue : 1,550"), rewarded);
    // The five minutes count on the wall clock, so a label drawn within the reward's own millisecond still shows
    // the whole cool-down.
    const std::string cooldown = "PLATFORM, ui label Camera/UI_MAIN_ROOT/TOP_RIGHT/BtnAdvertise/Background/LBValue : ";
    const long long counting = std::max(FrameOf(lines, cooldown + "04:"), FrameOf(lines, cooldown + "05:00"));
    EXPECT_GT(counting, rewarded);
    for (const LogLine& line : lines) {
        EXPECT_NE(line.level, "ERROR") << line.text;
    }
}

}  // namespace
