// The advert offer through the real executable headless: the HUD's advert button, the offer's OK, the local
// service's video played to its reward, and the gems on the HUD afterwards.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameLog.h"
#include "Guidance.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;

long long FrameOf(const std::vector<LogLine>& lines, const std::string& text) {
    for (const LogLine& line : lines) {
        if (line.text.find(text) != std::string::npos) {
            return line.frame;
        }
    }
    return -1;
}

TEST(AdvertE2ETest, TheOffersVideoPlaysToItsRewardAndTheHudShowsTheGems) {
    fen::test::TempDir dir;
    // A device that has seen the story and the tutorial, so the first taps reach the HUD.
    fen::test::MarkStoryAndTutorialPlayed(dir / "data");
    fen::test::WriteFile(dir / "script.txt",
                         "60 press BtnGameStart\n100 wait TOP_RIGHT/BtnAdvertise 300\n+5 press TOP_RIGHT/BtnAdvertise\n"
                         "+1 wait INFO/BtnOK 60\n+3 press INFO/BtnOK\n+30 ui\n");
    const std::string command = std::string("'") + FEN_EXECUTABLE + "' --headless --frames 400 --data-dir '" +
                                (dir / "data").string() + "' --assets '" + fen::test::SourceAssetsDir().string() +
                                "' --log '" + (dir / "log.txt").string() + "' --country US --script '" +
                                (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(status));
    ASSERT_EQ(WEXITSTATUS(status), 0);
    const std::vector<LogLine> lines = fen::test::ReadLog(dir / "log.txt");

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
