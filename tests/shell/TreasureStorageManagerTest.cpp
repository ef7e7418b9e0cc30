// The treasure storage's timer on a save in a temporary folder, driven step by step as the root's fixed step does.

#include "shell/Treasure/TreasureStorageManager.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/SaveFixture.h"
#include "platform/core/Clock.h"
#include "shell/Root/MainSystem.h"
#include "shell/Util/UtilManager.h"

namespace fen::test {
namespace {

constexpr int kStepsPerSecond = static_cast<int>(fen::kTicksPerSecond / fen::kFixedStepTicks);

// Levels 1 and 2 give 5 and 8 gems every 600 s, level 3 gives 12 every 540 s.
class TreasureStorageTest : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        LoadTables();
        OpenAndLoad();
    }
    static TreasureStorageManager& Treasure() { return TreasureStorageManager::Instance(); }
    static DBTablePlayerInfo& Row() { return *LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(); }
    static void Steps(int count) {
        for (int i = 0; i < count; ++i) {
            MainSystem::Instance().FixedUpdate();
        }
    }
    std::string OnDisk(const std::string& column) {
        return RawDb(DbFile()).One("SELECT " + column + " FROM DBTablePlayerInfo");
    }
};

TEST_F(TreasureStorageTest, NothingRunsBeforeInit) {
    Steps(700 * kStepsPerSecond);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    EXPECT_EQ(Treasure().m_fAccumTime, 0.0f);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 600);
}

TEST_F(TreasureStorageTest, ANegativeSavedTimeReadsAsNone) {
    Row().TREASURE_STOARGE_ACCUM_TIME = -50;
    Treasure().Init();
    EXPECT_EQ(Treasure().m_fAccumTime, 0.0f);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 600);
    Steps(5 * kStepsPerSecond);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 595);
}

TEST_F(TreasureStorageTest, TheGrantComesOnTheStepThatReachesTheCoolTimeWhateverTheGameSpeed) {
    // Slow motion and the battle speed are the game's own scale; the storage counts engine steps only.
    UtilManager::Instance().OnGameTimeScale(0.2f);
    UtilManager::Instance().SetGAME_SPEED(2.0f);
    Treasure().Init();
    EXPECT_EQ(Treasure().m_i64GiveCoolTime, 600);
    Steps(600 * kStepsPerSecond - 1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 1);  // 599.98 s count as 599
    Steps(1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 5);
    EXPECT_EQ(Treasure().m_fAccumTime, 0.0f);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 600);
    // Written with the grant, not left for a later flush.
    EXPECT_EQ(OnDisk("TREASURE_STORAGE_ACCUM_GEM"), "5");
    EXPECT_FALSE(LocalDBPlayerInfo::Instance().IsDirty());

    // Hours of steps stay exact: every grant on its own step, nothing in between.
    Steps(5 * 600 * kStepsPerSecond);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 30);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 600);
}

TEST_F(TreasureStorageTest, TheSavedTimeIsResumedAndSavedInWholeSecondsAtQuit) {
    Row().TREASURE_STOARGE_ACCUM_TIME = 599;
    Treasure().Init();
    EXPECT_EQ(Treasure().m_fAccumTime, 599.0f);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 1);
    Steps(kStepsPerSecond - 1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    Steps(1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 5);

    // 59.9 s at quit are saved as 59, together with the row's other changes.
    Steps(2995);
    LocalDBPlayerInfo::Instance().UpdateGold(7);
    MainSystem::Instance().QuitGame();
    EXPECT_EQ(OnDisk("TREASURE_STOARGE_ACCUM_TIME"), "59");
    EXPECT_EQ(OnDisk("USER_GOLD"), "7");

    Restart();
    Treasure().Init();
    EXPECT_TRUE(Treasure().m_bInit);
    EXPECT_EQ(Treasure().m_fAccumTime, 59.0f);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 541);
    Steps(541 * kStepsPerSecond - 1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 5);
    Steps(1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 10);

    // A pause saves the time as a quit does.
    Steps(10 * kStepsPerSecond);
    MainSystem::Instance().SaveOnSuspend();
    EXPECT_EQ(OnDisk("TREASURE_STOARGE_ACCUM_TIME"), "10");
}

TEST_F(TreasureStorageTest, ALevelBoughtCountsFromTheNextStep) {
    Row().TREASURE_STORAGE_LEVEL = 2;
    Row().USER_GEM = 1000;
    Treasure().Init();
    Steps(560 * kStepsPerSecond);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 40);
    ASSERT_TRUE(LocalDBPlayerInfo::Instance().OnTreasureStorage_LevelUP());
    // The countdown shows the new cool time at once: already past it.
    EXPECT_EQ(Treasure().GetRemainGiveTime(), -20);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    Steps(1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 12);
    EXPECT_EQ(Treasure().m_i64GiveCoolTime, 540);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 540);
}

TEST_F(TreasureStorageTest, ALevelWithoutARowGrantsNothingAndLogsEachStep) {
    Row().TREASURE_STORAGE_LEVEL = 99;
    Treasure().Init();
    EXPECT_EQ(Treasure().m_i64GiveCoolTime, 0);
    ScopedLogCapture capture;
    Steps(3);
    EXPECT_EQ(capture->Count("ERROR, currentLevelData is null"), 3u);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 0);
    EXPECT_GT(Treasure().m_fAccumTime, 0.0f);  // the time goes on
}

TEST_F(TreasureStorageTest, AGrantThatCannotBeStoredIsTriedAgainNextStep) {
    Treasure().Init();
    Steps(600 * kStepsPerSecond - 1);
    ScopedLogCapture capture;
    Db().FailNextWrites(2, "DBTablePlayerInfo");
    Steps(2);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 0);
    EXPECT_EQ(OnDisk("TREASURE_STORAGE_ACCUM_GEM"), "0");
    EXPECT_EQ(capture->Count("ERROR : "), 1u);  // once until a write succeeds
    EXPECT_EQ(Treasure().GetRemainGiveTime(), 0);
    Steps(1);
    EXPECT_EQ(Row().TREASURE_STORAGE_ACCUM_GEM, 5);
    EXPECT_EQ(OnDisk("TREASURE_STORAGE_ACCUM_GEM"), "5");
    EXPECT_EQ(Treasure().m_fAccumTime, 0.0f);
}

}  // namespace
}  // namespace fen::test
