// The script's stage line through the real executable headless: written right after the title's start, it waits
// for the settled lobby and starts the battle once; a stage that cannot be played is refused with one line.

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <future>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "GameRun.h"
#include "SaveQuery.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/TempDir.h"

namespace {

using fen::test::ReadNumber;

using fen::test::FramesOf;
using fen::test::LogLine;
using fen::test::ReadLog;

int RunGame(const fen::test::TempDir& dir, const std::string& script, int frames = 160, int seed = 7) {
    // The paths of a device that has seen the story and the tutorial.
    return fen::test::GameRun{.folder = dir.Path(),
                              .frames = frames,
                              .seed = static_cast<std::uint64_t>(seed),
                              .traceBattle = true,
                              .guidanceSeen = true,
                              .scripts = {script}}
        .Run()
        .exitCode;
}

// The rows of a shipped table file for one stage (first column), each row's fields in file order.
std::vector<std::vector<std::string>> StageRows(const std::string& table, const std::string& stage) {
    std::vector<std::vector<std::string>> rows;
    std::istringstream in(fen::test::ReadFile(fen::test::SourceAssetsDir() / "GameData" / table));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line.rfind("//", 0) == 0 || line[0] == '[') {
            continue;
        }
        std::vector<std::string> fields;
        std::istringstream cells(line);
        std::string cell;
        while (std::getline(cells, cell, '\t')) {
            fields.push_back(cell);
        }
        if (!fields.empty() && fields[0] == stage) {
            rows.push_back(fields);
        }
    }
    return rows;
}

// One number of the save, read the way a player's backup would be: the file alone, read-only.
std::int64_t SaveValue(const std::filesystem::path& data, const std::string& sql) {
    fen::SqliteDatabase save(data, "FenBulwark.db", fen::SqliteDatabase::Access::ReadOnly);
    return ReadNumber(save, sql);
}

// The number after `key` in the text ("stars 3, gold 120": "stars " gives 3).
std::int64_t NumberAfter(const std::string& text, const std::string& key) {
    const std::size_t at = text.find(key);
    return at == std::string::npos ? -1 : std::stoll(text.substr(at + key.size()));
}

}  // namespace

TEST(StageScriptE2ETest, AStageLineStartsTheBattleOnceTheLobbyHasSettled) {
    fen::test::TempDir dir;
    ASSERT_EQ(RunGame(dir, "stage_1_at_start.txt"), 0);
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
    ASSERT_EQ(RunGame(dir, "stage_999_at_start.txt"), 0);
    const auto lines = ReadLog(dir / "game.log");
    EXPECT_EQ(FramesOf(lines, "PLATFORM, script").size(), 1u);
    EXPECT_EQ(FramesOf(lines, "PLATFORM, script: stage 999: above the last playable stage").size(), 1u);
    EXPECT_TRUE(FramesOf(lines, "TRACE, battle start").empty());
}

// Stage 1 from a fresh save, the king alone at his start point: the ship sails and lands, its troop comes to blows
// with him and falls, and the victory is booked in the save. Units that lunged onto their target's very spot used to
// stand inside it and swing past it for ever. Seeds 2 and 7 keep every building, seed 5 loses one to the troop.
TEST(StageScriptE2ETest, StageOneIsWonAndBookedWhateverTheSeed) {
    // The script reports the screens in the run's last frame.
    constexpr int kFrames = 1150;
    const std::string script = "stage_1_reported_at_1149.txt";
    const std::vector<int> seeds = {2, 5, 7};
    std::map<int, fen::test::TempDir> dirs;
    for (const int seed : seeds) {
        dirs[seed];
    }
    const int repeatedSeed = seeds.back();
    std::string firstLog;
    std::vector<std::future<int>> runs;
    for (const int seed : seeds) {
        const fen::test::TempDir* dir = &dirs.at(seed);
        std::string* first = seed == repeatedSeed ? &firstLog : nullptr;
        runs.push_back(std::async(std::launch::async, [dir, first, &script, seed] {
            if (first != nullptr) {
                // The same command twice, the folder wiped between.
                const int code = RunGame(*dir, script, kFrames, seed);
                *first = fen::test::ReadFile(*dir / "game.log");
                std::filesystem::remove_all(*dir / "data");
                std::filesystem::remove(*dir / "game.log");
                if (code != 0) {
                    return code;
                }
            }
            return RunGame(*dir, script, kFrames, seed);
        }));
    }
    for (std::size_t i = 0; i < seeds.size(); ++i) {
        ASSERT_EQ(runs[i].get(), 0) << "seed " << seeds[i];
    }
    const std::string repeated = fen::test::ReadFile(dirs.at(repeatedSeed) / "game.log");
    EXPECT_FALSE(repeated.empty());
    EXPECT_TRUE(firstLog == repeated) << "the same seed gave two different logs";

    const auto ships = StageRows("table_stagespawn.txt", "1");
    const auto reward = StageRows("table_stagereward.txt", "1");
    ASSERT_FALSE(ships.empty());
    ASSERT_EQ(reward.size(), 1u);
    ASSERT_GE(reward[0].size(), 5u);
    const std::int64_t threeStarGold = std::stoll(reward[0][4]);
    for (const int seed : seeds) {
        SCOPED_TRACE("seed " + std::to_string(seed));
        const fen::test::TempDir& dir = dirs.at(seed);
        const auto lines = ReadLog(dir / "game.log");
        ASSERT_FALSE(lines.empty());
        EXPECT_EQ(FramesOf(lines, "TRACE, battle start, stage 1").size(), 1u);

        // Each ship sails in row order and lands before the next event of its troop.
        std::vector<std::string> sailed;
        std::vector<std::string> landed;
        long long firstLanding = -1;
        long long lastDeath = -1;
        int members = 0;
        int deaths = 0;
        std::string end;
        long long endFrame = -1;
        for (const LogLine& line : lines) {
            if (line.text.rfind("TRACE, ship sailed, ", 0) == 0) {
                sailed.push_back(line.text.substr(20));
            } else if (line.text.rfind("TRACE, ship landed, ", 0) == 0) {
                landed.push_back(line.text.substr(20, line.text.find(", members") - 20));
                members += static_cast<int>(NumberAfter(line.text, "members "));
                firstLanding = firstLanding < 0 ? line.frame : firstLanding;
            } else if (line.text.rfind("TRACE, unit died, ENEMY", 0) == 0) {
                ++deaths;
                lastDeath = line.frame;
                EXPECT_GE(line.frame, firstLanding);
            } else if (line.text.rfind("TRACE, battle end, ", 0) == 0) {
                end = line.text;
                endFrame = line.frame;
            }
        }
        ASSERT_EQ(sailed.size(), ships.size());
        ASSERT_EQ(landed.size(), ships.size());
        for (std::size_t row = 0; row < ships.size(); ++row) {
            EXPECT_EQ(sailed[row], "row " + std::to_string(row) + ", troop " + ships[row][3]);
            EXPECT_EQ(landed[row], "troop " + ships[row][3]);
        }
        // Every landed enemy falls, and the last death ends the battle in its frame.
        EXPECT_GT(members, 0);
        EXPECT_EQ(deaths, members);
        EXPECT_EQ(lastDeath, endFrame);
        EXPECT_TRUE(FramesOf(lines, "TRACE, unit died, PLAYER").empty());
        ASSERT_EQ(end.rfind("TRACE, battle end, VICTORY, stars ", 0), 0u) << end;
        const std::int64_t stars = NumberAfter(end, "stars ");
        ASSERT_GE(stars, 1);
        ASSERT_LE(stars, 3);
        const std::int64_t gold = std::stoll(reward[0][1 + stars]);
        EXPECT_EQ(NumberAfter(end, "gold "), gold);

        // The run ends on its budget with the victory popup still open and nothing gone wrong.
        EXPECT_EQ(lines.back().frame, kFrames - 1);
        EXPECT_EQ(FramesOf(lines, "PLATFORM, ui popup UI_RESULT_VICTORY").size(), 1u);
        EXPECT_EQ(FramesOf(lines, "PLATFORM, ui popup UI_RESULT_VICTORY").front(), kFrames - 1);
        EXPECT_TRUE(FramesOf(lines, "PLATFORM, ui popup UI_RESULT_DEFEAT").empty());
        for (const LogLine& line : lines) {
            EXPECT_NE(line.level, "ERROR") << line.text;
        }

        // The first clear is booked: the stars, their gold, the last cleared stage, honor of twice the three-star
        // gold on the first save's 400, and one finished battle.
        const std::filesystem::path data = dir / "data";
        EXPECT_EQ(SaveValue(data, "SELECT count(*) AS value FROM DBTableStageInfo"), 1);
        EXPECT_EQ(SaveValue(data, "SELECT CLAER_STAR AS value FROM DBTableStageInfo WHERE CLEAR_STAGE_ID = 1"), stars);
        EXPECT_EQ(SaveValue(data, "SELECT USER_GOLD AS value FROM DBTablePlayerInfo"), gold);
        EXPECT_EQ(SaveValue(data, "SELECT LAST_CLEAR_STAGE AS value FROM DBTablePlayerInfo"), 1);
        EXPECT_EQ(SaveValue(data, "SELECT USER_HONOR AS value FROM DBTableHonorInfo"), 400 + 2 * threeStarGold);
        EXPECT_EQ(fen::PreferenceStore(data).GetInt("STAGE_PROGRESS_COUNT_KEY", -1), 1);
    }
}
