// The script's stage line through the real executable headless: written right after the title's start, it waits
// for the settled lobby and starts the battle once; a stage that cannot be played is refused with one line.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "GameLog.h"
#include "support/TempDir.h"

namespace {

using fen::test::LogLine;
using fen::test::ReadLog;

int RunGame(const fen::test::TempDir& dir, const std::string& script, int frames = 160, int seed = 7) {
    fen::test::WriteFile(dir / "script.txt", script);
    const std::string command = std::string("'") + FEN_EXECUTABLE + "' --headless --frames " + std::to_string(frames) +
                                " --seed " + std::to_string(seed) + " --trace battle --data-dir '" +
                                (dir / "data").string() + "' --assets '" + fen::test::SourceAssetsDir().string() +
                                "' --log '" + (dir / "game.log").string() + "' --country US --script '" +
                                (dir / "script.txt").string() + "' > '" + (dir / "out.txt").string() + "' 2>&1";
    const int status = std::system(command.c_str());
    return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
}

std::vector<long long> FramesOf(const std::vector<LogLine>& lines, const std::string& text) {
    std::vector<long long> frames;
    for (const LogLine& line : lines) {
        if (line.text.find(text) != std::string::npos) {
            frames.push_back(line.frame);
        }
    }
    return frames;
}

}  // namespace

TEST(StageScriptE2ETest, AStageLineStartsTheBattleOnceTheLobbyHasSettled) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, "60 press BtnGameStart\n61 stage 1\n"), 0);
    const auto lines = ReadLog(dir / "game.log");
    const std::vector<long long> starts = FramesOf(lines, "TRACE, battle start, stage 1");
    ASSERT_EQ(starts.size(), 1u);
    // The game start ends when its fog has lifted and the overlay is gone; only then may the battle start begin.
    const std::vector<long long> lobby = FramesOf(lines, "PLATFORM, Scene loaded: Map_");
    ASSERT_FALSE(lobby.empty());
    EXPECT_GT(starts[0], lobby.front());
    EXPECT_TRUE(FramesOf(lines, "PLATFORM, script").empty());
    EXPECT_TRUE(FramesOf(lines, "ERROR").empty());
}

TEST(StageScriptE2ETest, AStageAboveTheLastPlayableIsRefusedWithOneLine) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, "60 press BtnGameStart\n61 stage 999\n"), 0);
    const auto lines = ReadLog(dir / "game.log");
    EXPECT_EQ(FramesOf(lines, "PLATFORM, script").size(), 1u);
    EXPECT_EQ(FramesOf(lines, "PLATFORM, script: stage 999: above the last playable stage").size(), 1u);
    EXPECT_TRUE(FramesOf(lines, "TRACE, battle start").empty());
}

// The king alone at his start point wins stage 1 whatever the seed: the landed troop comes to blows with him and
// falls (units that lunged onto their target's very spot used to stand inside it and swing past it for ever).
TEST(StageScriptE2ETest, StageOneIsWonByTheKingAloneWhateverTheSeed) {
    for (const int seed : {1, 7}) {
        SCOPED_TRACE(seed);
        fen::test::TempDir dir;
        ASSERT_EQ(RunGame(dir, "60 press BtnGameStart\n61 stage 1\n", 2400, seed), 0);
        const auto lines = ReadLog(dir / "game.log");
        const auto landed = FramesOf(lines, "TRACE, ship landed");
        const auto died = FramesOf(lines, "TRACE, unit died, ENEMY");
        const auto won = FramesOf(lines, "TRACE, battle end, VICTORY");
        ASSERT_FALSE(landed.empty());
        ASSERT_EQ(won.size(), 1u);
        ASSERT_FALSE(died.empty());
        EXPECT_GT(died.front(), landed.front());
        EXPECT_LE(died.back(), won.front());
        EXPECT_TRUE(FramesOf(lines, "TRACE, unit died, PLAYER").empty());
        EXPECT_TRUE(FramesOf(lines, "ERROR").empty());
    }
}
