// The title's start into the lobby through the real executable headless: the press, the game start's frames, the
// back key under the load and after it, and a second start in the same data folder.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameRun.h"
#include "platform/storage/SqliteDatabase.h"
#include "support/TempDir.h"

namespace {

using fen::test::Count;
using fen::test::FrameOf;
using fen::test::LogLine;
using fen::test::ReadLog;

struct KingRow {
    std::int64_t value = 0;
    static const fen::TableDescriptor<KingRow>& Describe() {
        static const auto* table =
            new fen::TableDescriptor<KingRow>("KingRow", {fen::Column("value", &KingRow::value, fen::PrimaryKey)});
        return *table;
    }
};

// The title's steps are done by frame 56; the press comes at 60 and its click at 61.
constexpr long long kPress = 60;
const std::string kCancel = "NORMAL, NrMainSystem, OnClick_Quit_MSGBOX_Cancel()";

TEST(LobbyE2ETest, ThePressReachesTheLobbyInItsFramesAndTheBackKeyWaitsForTheFog) {
    fen::test::TempDir dir;
    for (const char* log : {"first.log", "second.log"}) {
        SCOPED_TRACE(log);
        // The paths of a device that has seen the story and the tutorial.
        const fen::test::GameRun run{
            .folder = dir.Path(), .frames = 130, .guidanceSeen = true, .scripts = {"lobby_back_keys.txt"}, .log = log};
        ASSERT_EQ(run.Run().exitCode, 0);
        const auto lines = ReadLog(dir / log);
        ASSERT_FALSE(lines.empty());
        const long long T = kPress + 1;
        const long long E = T + 2;
        EXPECT_EQ(FrameOf(lines, "NORMAL, InitTreasureStore() Start"), 53);
        EXPECT_EQ(FrameOf(lines, "=== StageSystem.ReserveMoveStage : StageInGame"), kPress + 2);
        EXPECT_EQ(FrameOf(lines, "====== OnExit StageName : StageInit"), E);
        EXPECT_EQ(FrameOf(lines, "Normal, StageInGame Stage Enter"), E);
        EXPECT_EQ(FrameOf(lines, "PLATFORM, Scene loaded: SceneEmpty"), E + 5);
        EXPECT_EQ(FrameOf(lines, "PLATFORM, Scene loaded: Map_FenHarbor"), E + 12);
        EXPECT_EQ(FrameOf(lines, "------ Done! LoadNavMeshScene... : StageInGame"), E + 13);
        EXPECT_EQ(FrameOf(lines, "InitMilitary"), E + 20);
        EXPECT_EQ(FrameOf(lines, "InitMilitaryTile"), E + 20);
        // A first run makes the king's military; a second run in the same folder finds it in the save.
        const bool first = std::string(log) == "first.log";
        EXPECT_EQ(Count(lines, "InitMilitary InitKingMilitary"), first ? 1 : 0);
        EXPECT_EQ(Count(lines, "InitMilitary RefreshMilitary"), first ? 0 : 1);
        {
            fen::SqliteDatabase save(dir / "data", "FenBulwark.db", fen::SqliteDatabase::Access::ReadOnly);
            EXPECT_EQ(save.First<KingRow>("SELECT count(*) AS value FROM DBTableHeroInfo WHERE HERO_KIND = 1")->value,
                      1);
        }
        // The back key under the load and the fog does nothing; after the fog it opens the quit box, and a second
        // one closes it, which answers Cancel.
        EXPECT_EQ(Count(lines, kCancel), 1);
        EXPECT_EQ(FrameOf(lines, kCancel), 110);
        for (const LogLine& line : lines) {
            EXPECT_NE(line.level, "ERROR") << line.frame << " " << line.text;
        }
    }
}

}  // namespace
