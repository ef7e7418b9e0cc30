// The game utilities' edge cases, the stage preload and the reincarnation gems on the game as the executable sets
// it up, with the tables and a fresh save loaded and the wall clock set by the test.

#include <gtest/gtest.h>

#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/GameSession.h"
#include "battle/waves/BattleOptimizeManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDatabase.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTreasureStoargeManager.h"
#include "gamedata/tables/TextTableManager.h"
#include "platform/core/Engine.h"
#include "platform/core/Layers.h"
#include "platform/core/Log.h"
#include "platform/core/ProcessState.h"
#include "platform/core/Time.h"
#include "platform/core/WallClock.h"
#include "platform/render/Material.h"
#include "platform/resources/Resources.h"
#include "platform/resources/Template.h"
#include "platform/storage/PreferenceStore.h"
#include "platform/storage/SqliteDatabase.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Root/MainFrameWork.h"
#include "shell/Services/UIManager.h"
#include "shell/Sound/SoundManager.h"
#include "shell/Stage/StageChangeManager.h"
#include "shell/Treasure/TreasureStorageManager.h"
#include "shell/Util/UtilManager.h"
#include "support/TempDir.h"

namespace {

class ProgressionTest : public ::testing::Test {
  protected:
    // The order matters: the process state is cleared first, the clock is set before the session
    // takes it, and frames run until the main framework exists. Twelve more frames follow, after
    // which the player's row must be loaded, since nearly every test reads it through Player().
    void SetUp() override {
        fen::ProcessState::ResetAll();
        GameOptions options;
        options.dataDir = m_dir.Path() / "data";
        options.assetsDir = fen::test::SourceAssetsDir();
        auto wall = std::make_unique<fen::ManualWallClock>();
        wall->SetLocal({2026, 12, 18, 12, 0, 0, 0});
        // The plain pointer is taken before the move, which leaves the unique pointer empty.
        // Ownership goes on with the options.
        m_wall = wall.get();
        options.wallClock = std::move(wall);
        session = std::make_unique<GameSession>(std::move(options));
        ASSERT_TRUE(session->Boot());
        while (MainFrameWork::GetMainFrameWork() == nullptr) {
            session->RunFrames(1);
        }
        session->RunFrames(12);
        ASSERT_NE(Player(), nullptr);
    }
    // The members would otherwise go in reverse order, the log capture before the session.
    // Resetting here lets the session shut down while the capture and the directory still exist.
    void TearDown() override { session.reset(); }
    // Points at the live row, not a copy: tests write gold and the last cleared stage straight
    // through it. To compare with earlier values, copy the field or the whole row first.
    static DBTablePlayerInfo* Player() { return LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(); }
    static UtilManager& Util() { return UtilManager::Instance(); }
    // A stage-reward row of a stage the shipped table lacks.
    static void RewardRow(std::int32_t stage, std::int64_t gems) {
        auto row = std::make_unique<TableStageRewardData>();
        // Only the two fields the gem sum needs are set. The table takes over the row, so nothing
        // here has to free it.
        row->iStageID = stage;
        row->i64RewardGemAccum = gems;
        TableStageRewardManager::Instance().SetData(std::move(row));
    }

    fen::test::TempDir m_dir;
    std::unique_ptr<GameSession> session;
    fen::ManualWallClock* m_wall = nullptr;
    // Built with the fixture, before SetUp runs, so a test that demands silence from its own steps
    // alone has to clear it first.
    fen::ScopedLogCapture capture;
};

TEST_F(ProgressionTest, TheTreasureStorageStartsFromTheSaveAndRunsOnTheEngineFixedStep) {
    const TreasureStorageManager& treasure = TreasureStorageManager::Instance();
    EXPECT_TRUE(treasure.m_bInit);
    // The title's load step started it; the root's fixed steps since then are all it counted.
    EXPECT_GT(treasure.m_fAccumTime, static_cast<float>(Player()->TREASURE_STOARGE_ACCUM_TIME));
    // Less than a second has been counted because SetUp stops a few frames after the main
    // framework appears.
    EXPECT_LT(treasure.m_fAccumTime, 1.0f);
    // Slow motion and the battle speed do not change how fast it fills.
    Util().OnGameTimeScale(0.2f);
    Util().SetGAME_SPEED(2.0f);
    const float before = treasure.m_fAccumTime;
    const float fixedBefore = fen::Time::FixedTime();
    session->RunFrames(120);
    EXPECT_GT(fen::Time::FixedTime(), fixedBefore);
    // Measured against the fixed clock's own advance and not against a number of seconds, so the
    // check holds however many fixed steps the 120 frames produced.
    EXPECT_FLOAT_EQ(treasure.m_fAccumTime - before, fen::Time::FixedTime() - fixedBefore);
    const TreasureStoargeData* level =
        TableTreasureStoargeManager::Instance().GetTreasureStoargeData(Player()->TREASURE_STORAGE_LEVEL);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(treasure.m_i64GiveCoolTime, level->iGiveCoolTime);
}

TEST_F(ProgressionTest, TheRewardedAdvertGemsByViewCount) {
    // The values fit 50 gems plus 5 for each earlier view: 1 view gives 55 and 190 give 50 + 950 =
    // 1000. View 191 would give 1005 but is held at 1000, and a negative count pays the same as
    // zero.
    for (auto [count, gems] : {std::pair{0, 50}, {1, 55}, {190, 1000}, {191, 1000}, {-3, 50}}) {
        fen::PreferenceStore::Shared().SetInt("ADVERTISE_VIEW_COUNT_KEY", count);
        EXPECT_EQ(Util().GetAdvertiseRewardGem(), gems) << count;
    }
    EXPECT_EQ(Util().GetMaxAdvertiseRewardGem(), 1000);

    // A watched video: the gems of the count before it, one more view, and the cool-down from now.
    fen::PreferenceStore::Shared().SetInt("ADVERTISE_VIEW_COUNT_KEY", 1);
    const std::int64_t gems = Player()->USER_GEM;
    Util().OnAdvertiseReward();
    // 55 belongs to a count of 1. Raising the count before working out the gems would pay 60.
    EXPECT_EQ(Player()->USER_GEM, gems + 55);
    EXPECT_EQ(PlayerLocalInfoManager::Instance().GetAdvertiseViewCount(), 2);
    // Exactly 300 seconds can be expected because the manual clock still shows the moment of the
    // reward.
    EXPECT_DOUBLE_EQ(Util().GetRemainAdvertisePossibleTime(), 300.0);
    EXPECT_FALSE(Util().IsAdvertisePossible());
}

TEST_F(ProgressionTest, TheAdvertCoolDownByStoredTime) {
    // The clock stands at 12:00:00 and the result is 300 minus the seconds since the stored time.
    // 11:57:30 is 150 seconds ago and leaves 150; 11:50:00 is 600 ago and gives -300, so a
    // finished cool-down is not cut off at zero. 13:00:00 would give 3900 and is held at 300.
    const struct {
        const char* stored;
        double remain;
    } cases[] = {
        {"", 0.0},
        {"2026-12-18T12:00:00", 300.0},
        {"2026-12-18T11:50:00", -300.0},
        {"2026-12-18T13:00:00", 300.0},  // a clock set back holds adverts for the cool-down at most
        {"18/12/2026 12:00", 0.0},       // unreadable: no cool-down
        {"2026-12-18T11:57:30", 150.0},
    };
    for (const auto& c : cases) {
        fen::PreferenceStore::Shared().SetString("ADVERTISE_VIEW_TIME_KEY", c.stored);
        EXPECT_DOUBLE_EQ(Util().GetRemainAdvertisePossibleTime(), c.remain) << c.stored;
        EXPECT_EQ(Util().IsAdvertisePossible(), c.remain <= 0.0) << c.stored;
    }
}

TEST_F(ProgressionTest, TimeScaleOfASelectionAtBattleSpeedAndOfTheTutorialStep) {
    Util().SetGAME_SPEED(1.5f);
    Util().OnGameTimeScale(0.2f);
    // The selection's scale is multiplied by the battle speed: 0.2 * 1.5 = 0.3, compared with a
    // tolerance because the float product is not exact.
    EXPECT_NEAR(Util().TIME_SCALE(), 0.3f, 1e-6f);
    Util().OnGameTimeScale(0.0f);
    EXPECT_EQ(Util().TIME_SCALE(), 0.0f);
    Util().OffGameTimeScale();
    // Switching the scale off goes back to the battle speed, not to 1.
    EXPECT_FLOAT_EQ(Util().TIME_SCALE(), 1.5f);
}

TEST_F(ProgressionTest, TheOffers) {
    UIManager& ui = UIManager::Instance();
    const TableShopData* gemRow = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GEM).front();
    std::int64_t gems = Player()->USER_GEM;
    // The offer is handed over directly, with no store involved. Its sort picks the branch; the
    // second field is the shop row and the third the reward data, and a field the sort has no use
    // for stays null.
    Util().OnCashBuy({CASH_OFFER_SORT::GEM_PACK, gemRow, nullptr});
    EXPECT_EQ(Player()->USER_GEM, gems + gemRow->FinalReward());

    // The myth pack's row goes to the relic manager, which grants its relics at no gem cost.
    const TableShopData* mythRow = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::RELIC_MYTH).front();
    // Every copy counts, those owned and those paid back in gold beyond the most one may keep (the draws are random).
    const auto owned = [] {
        std::int64_t count = 0;
        LocalDBRelicManager::Instance().ForEachRelicInfo(
            [&](const DBTableRelicInfo& relic) { count += relic.RELIC_COUNT; });
        // Turns refunded gold back into copies. With 40 relics held and gold worth two refunds,
        // the sum is 42, so a draw counts once whether it was kept or paid back.
        return count + Player()->USER_GOLD / DefineManager::Instance().RELIC_SHOP_RETURN_GOLD;
    };
    // Emptied before the first count, so that any gold found afterwards can only be refunds and
    // the division in owned() comes out right.
    Player()->USER_GOLD = 0;
    const std::int64_t ownedBefore = owned();
    gems = Player()->USER_GEM;
    // With a parameter of 0 the next check would pass without a single relic being granted.
    ASSERT_GT(mythRow->iParameter, 0);
    Util().OnCashBuy({CASH_OFFER_SORT::MYTH_RELIC_PACK, mythRow, nullptr});
    EXPECT_EQ(owned(), ownedBefore + mythRow->iParameter);
    EXPECT_EQ(Player()->USER_GEM, gems);

    // The advert-removal box opens only while adverts are on; its offer turns them off for 3000 gems.
    ASSERT_TRUE(Player()->IS_PLAY_ADVERTISE);
    Util().ShowInterstitialAdStopMsgBox();
    ASSERT_TRUE(ui.IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));
    gems = Player()->USER_GEM;
    Util().OnCashBuy({CASH_OFFER_SORT::ADVERTISE_REMOVE, nullptr, nullptr});
    EXPECT_FALSE(Player()->IS_PLAY_ADVERTISE);
    EXPECT_EQ(Player()->USER_GEM, gems + 3000);
    // The purchase also closes the box it was made from, which the next call then fails to open
    // again.
    EXPECT_FALSE(ui.IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));
    Util().ShowInterstitialAdStopMsgBox();
    EXPECT_FALSE(ui.IsShow(UI_POPUP::UI_ADVERTISE_STOP_MSG_BOX));

    // The help pages open once.
    Util().ShowTutorial();
    UIBase* pages = ui.Get(UI_POPUP::UI_TUTORIAL);
    ASSERT_NE(pages, nullptr);
    Util().ShowTutorial();
    // The same pointer shows that the second call kept the open pages and did not build new ones.
    EXPECT_EQ(ui.Get(UI_POPUP::UI_TUTORIAL), pages);
}

TEST_F(ProgressionTest, SmallHelpers) {
    EXPECT_EQ(Util().GetMilitarySolType(nullptr), "");
    const TableHeroData* king = TableHeroManager::Instance().GetHeroData(1, 1);
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(Util().GetMilitarySolType(king), TextTableManager::Instance().GetTextByIndex(king->iMilitaryTxtIdx));

    const struct {
        RELIC_GRADE grade;
        const char* name;
    } effects[] = {{RELIC_GRADE::NORMAL, "AuraChargeBlue(Clone)"},
                   {RELIC_GRADE::RARE, "AuraChargeGreen(Clone)"},
                   {RELIC_GRADE::UNIQUE, "AuraChargeYellow(Clone)"},
                   {RELIC_GRADE::MYTH, "AuraChargePink(Clone)"}};
    for (const auto& e : effects) {
        // The "(Clone)" in the expected names shows that each grade gets a fresh instance of its
        // own prefab.
        fen::GameObject* made = Util().GetRelicColorEffect(e.grade);
        ASSERT_NE(made, nullptr) << e.name;
        EXPECT_EQ(made->Name(), e.name);
        fen::GameObject& child = made->GetTransform().GetChild(0)->GetGameObject();
        Util().SetLayer(made, "UI");
        // Only the root is passed to SetLayer, so finding the layer on its child shows that the
        // change runs down the hierarchy.
        EXPECT_EQ(child.Layer(), fen::Layers::NameToLayer("UI"));
    }
    // Zero is none of the four grades above. It yields null, and the two checks after it require
    // that this logs no error.
    EXPECT_EQ(Util().GetRelicColorEffect(static_cast<RELIC_GRADE>(0)), nullptr);
    EXPECT_FALSE(capture->Contains("ERROR"));
    EXPECT_FALSE(capture->Contains("PLATFORM, Unknown"));
}

TEST_F(ProgressionTest, TheReincarnationGems) {
    RewardRow(9001, 10);
    RewardRow(9002, 20);
    auto& stages = LocalDBStageInfo::Instance();
    ASSERT_TRUE(stages.UpdateClearStageInfo(9001, 3));
    ASSERT_TRUE(stages.UpdateClearStageInfo(9002, 1));
    stages.UpdateClearStageInfo(9099, 3);  // a stage without a reward row adds nothing
    BattleUtilManager& battle = BattleUtilManager::Instance();
    // Each stage's gems are multiplied by its stars and then added up: 10 * 3 + 20 * 1 = 50. The
    // high class pays twice that, 100.
    EXPECT_EQ(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::NORMAL), 50);
    EXPECT_EQ(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::HIGH_CLASS), 100);

    // Doubled as an integer, past what a 32-bit float holds exactly, and saturating at the top.
    RewardRow(9003, 16'777'217 - 50);
    ASSERT_TRUE(stages.UpdateClearStageInfo(9003, 1));
    // The new row brings the sum to 16,777,217, which is 2^24 + 1. A float would round it to
    // 16,777,216 and double it to 33,554,432, two short.
    EXPECT_EQ(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::HIGH_CLASS), 33'554'434);
    RewardRow(9004, std::numeric_limits<std::int64_t>::max() / 2);
    ASSERT_TRUE(stages.UpdateClearStageInfo(9004, 3));
    // Half the 64-bit maximum times three stars no longer fits. The sum stops at the maximum
    // instead of wrapping to a negative number, and doubling it for the high class stays there
    // too.
    EXPECT_EQ(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::NORMAL), std::numeric_limits<std::int64_t>::max());
    EXPECT_EQ(battle.GetReinCarnationRewardGem(REINCARNATION_SORT::HIGH_CLASS),
              std::numeric_limits<std::int64_t>::max());
}

TEST_F(ProgressionTest, TheHighClassReincarnation) {
    // How many stages are cleared beforehand, and the last cleared stage expected afterwards. The
    // latter is also the number of stage rows that must remain.
    struct Case {
        std::int32_t lastClear;
        std::int32_t lastAfter;
    };
    auto& stages = LocalDBStageInfo::Instance();
    // Both cases run on one save. The first ends with no stage cleared, so the second can clear
    // stages 1 to 10 from the start.
    for (const Case& c : {Case{1, 0}, Case{10, 9}}) {
        SCOPED_TRACE(c.lastClear);
        for (std::int32_t stage = 1; stage <= c.lastClear; ++stage) {
            // One star each, so the three stars found afterwards can only come from the re-clear
            // and not from rows that were left over.
            ASSERT_TRUE(stages.UpdateClearStageInfo(stage, 1));
            LocalDBPlayerInfo::Instance().UpdateClearStage(stage);
        }
        // Gives the reset something to take away; otherwise the zero gold checked below would
        // prove nothing.
        LocalDBPlayerInfo::Instance().UpdateGold(500);
        session->RunFrames(1);
        // Read before the purchase, which clears the very stage rows the amount is summed from.
        const std::int64_t reward =
            BattleUtilManager::Instance().GetReinCarnationRewardGem(REINCARNATION_SORT::HIGH_CLASS);
        const std::int64_t gems = Player()->USER_GEM;
        ASSERT_NE(Util().GetHIGH_CLASS_REWARD_DATA(), nullptr);
        Util().OnCashBuy({CASH_OFFER_SORT::HIGH_CLASS_REINCARNATION, nullptr, Util().GetHIGH_CLASS_REWARD_DATA()});
        EXPECT_EQ(Player()->USER_GEM, gems + reward);
        EXPECT_EQ(Player()->USER_GOLD, 0);
        EXPECT_EQ(Player()->LAST_CLEAR_STAGE, c.lastAfter);
        EXPECT_EQ(static_cast<std::int32_t>(stages.GetClearStageList().size()), c.lastAfter);
        for (const DBTableStageInfo* row : stages.GetClearStageList()) {
            EXPECT_EQ(row->CLAER_STAR, 3);
        }
        // The save holds what memory holds, without waiting for a flush.
        fen::SqliteDatabase file(m_dir.Path() / "data", LocalDatabase::kFileName);
        // A second connection sees only what has been committed, so these checks fail if the grant
        // is still held in memory or in an open transaction.
        const auto stored = file.First<DBTablePlayerInfo>("SELECT * FROM DBTablePlayerInfo");
        EXPECT_EQ(stored->USER_GEM, Player()->USER_GEM);
        EXPECT_EQ(stored->LAST_CLEAR_STAGE, c.lastAfter);
        EXPECT_EQ(static_cast<std::int32_t>(file.Query<DBTableStageInfo>("SELECT * FROM DBTableStageInfo").size()),
                  c.lastAfter);
        // The game restarts into the lobby behind the logo.
        EXPECT_TRUE(StageChangeManager::Instance().IsChanging());
        EXPECT_TRUE(MainFrameWork::GetMainFrameWork()->GetLogo()->ActiveSelf());
        // Lets the stage change finish, so the next pass starts from a settled lobby.
        session->RunFrames(45);
        EXPECT_FALSE(StageChangeManager::Instance().IsChanging());
    }

    // Without a reward row only the error is logged.
    Player()->LAST_CLEAR_STAGE = 5000;
    const std::int64_t gems = Player()->USER_GEM;
    Util().OnReinCarnation_HIGH_CLASS();
    EXPECT_TRUE(capture->Has("ERROR, OnReinCarnation_HIGH_CLASS, data is null"));
    EXPECT_EQ(Player()->USER_GEM, gems);
    EXPECT_EQ(Player()->LAST_CLEAR_STAGE, 5000);
}

TEST_F(ProgressionTest, AHighClassGrantThatCannotBeWrittenLeavesTheSaveAsItWas) {
    auto& stages = LocalDBStageInfo::Instance();
    for (std::int32_t stage = 1; stage <= 10; ++stage) {
        ASSERT_TRUE(stages.UpdateClearStageInfo(stage, 1));
        LocalDBPlayerInfo::Instance().UpdateClearStage(stage);
    }
    session->RunFrames(1);
    // A full copy, since Player() points at the live row and would otherwise be compared with
    // itself.
    const DBTablePlayerInfo before = *Player();
    // Another writer holds the file: the reset, the gems and the re-clears all fail together.
    fen::SqliteDatabase other(m_dir.Path() / "data", LocalDatabase::kFileName);
    other.BeginTransaction();
    // Writes every row's own value back, so no data changes, but as a write statement it makes
    // this connection hold SQLite's write lock. The game's own writes fail as long as it does.
    other.Execute("UPDATE DBTableHonorInfo SET USER_HONOR = USER_HONOR");
    Util().OnReinCarnation_HIGH_CLASS();
    // Releases the lock before the checks. As it undoes only the write above, whatever the file
    // holds afterwards comes from the game.
    other.Rollback();
    EXPECT_EQ(*Player(), before);
    EXPECT_EQ(stages.GetClearStageList().size(), 10u);
    // Still the one star given above; a re-clear that had slipped through would show three.
    EXPECT_EQ(stages.GetClearStageInfo(10)->CLAER_STAR, 1);
    EXPECT_FALSE(StageChangeManager::Instance().IsChanging());  // no restart
    const auto stored = other.First<DBTablePlayerInfo>("SELECT * FROM DBTablePlayerInfo");
    EXPECT_EQ(stored->USER_GEM, before.USER_GEM);
    EXPECT_EQ(stored->LAST_CLEAR_STAGE, 10);
    EXPECT_EQ(other.Query<DBTableStageInfo>("SELECT * FROM DBTableStageInfo").size(), 10u);
}

TEST_F(ProgressionTest, ThePreloadPoolsEverySoldierEntryAndCachesTheSounds) {
    // Three ships of one military of twelve soldiers of one kind, plus a commander, and a military of empty spots.
    auto military = std::make_unique<EnemyMilitaryData>();
    military->i64MilitaryID = 99001;
    military->i64CommanderID = 1101;
    military->i64ArrSolID.assign(12, 1102);
    TableEnemyMilitaryManager::Instance().SetData(std::move(military));
    auto empty = std::make_unique<EnemyMilitaryData>();
    empty->i64MilitaryID = 99002;
    empty->i64CommanderID = 1101;
    // A kind of 0 marks an empty spot, so this military has twelve entries but no soldier to pool.
    empty->i64ArrSolID.assign(12, 0);
    TableEnemyMilitaryManager::Instance().SetData(std::move(empty));
    // Three rows name the same military on purpose: the preload must count each ship and not merge
    // equal militaries.
    for (std::int64_t militaryId : {99001, 99001, 99001, 99002}) {
        auto ship = std::make_unique<StageSpawnData>();
        ship->i64StageID = 9001;
        ship->i64SpawnEnemyMilitaryID = militaryId;
        TableStageSpawnManager::Instance().SetData(std::move(ship));
    }
    const std::string path =
        "Character_Enemy/Soldier/" + TableSoldierEnemyManager::Instance().GetSoldierData(1102)->strPrefabPath;
    fen::Engine& engine = fen::Engine::Get();
    const std::size_t before = engine.ObjectCount();
    ObjectPoolManager::Instance().PreloadObj(path);
    // One copy of the prefab is made of several objects, so its size is measured first and the
    // pool is then emptied, which keeps the trial copy out of the count below.
    const std::size_t perCopy = engine.ObjectCount() - before;
    ASSERT_GT(perCopy, 0u);
    ObjectPoolManager::Instance().Clear();

    const std::size_t start = engine.ObjectCount();
    BattleOptimizeManager::Instance().PreLoadEnemy(9001);
    // 3 ships * 12 soldiers = 36 copies; the empty spots and the commanders add none. The integer
    // division drops a remainder smaller than one copy.
    EXPECT_EQ((engine.ObjectCount() - start) / perCopy, 36u);
    const std::size_t afterShips = engine.ObjectCount();
    BattleOptimizeManager::Instance().PreLoadEnemy(9555);  // no ship rows
    EXPECT_EQ(engine.ObjectCount(), afterShips);
    EXPECT_TRUE(capture->Contains("ERROR, GetStageSpawnData(), i64StageID is null : 9555"));

    // Six passes leave one idle source per combat sound; the victory and defeat sounds once.
    BattleOptimizeManager::Instance().PreLoadSound();
    fen::GameObject* pool = fen::GameObject::Find("POOL_SOUND");
    ASSERT_NE(pool, nullptr);
    // Two of the 13 are the victory and defeat sounds, which leaves 11 combat sounds with a single
    // source each.
    EXPECT_EQ(pool->GetTransform().ChildCount(), 13u);
    BattleOptimizeManager::Instance().PreLoadSound();
    // A second preload finds the idle sources and uses them again, so the pool does not grow.
    EXPECT_EQ(pool->GetTransform().ChildCount(), 13u);
    BattleOptimizeManager::Instance().PreLoadEffect();
}

TEST_F(ProgressionTest, ThePreloadReadsAheadWhatTheBattleLoadsLaterAndLogsNothing) {
    // The shipped stage 150: its ships, the commanders and the arrows of those who shoot, then what every battle
    // loads by name (the sail and popup sounds, the result popups).
    constexpr int kStage = 150;
    const TableStageSpawnManager::SpawnList* ships = TableStageSpawnManager::Instance().GetStageSpawnData(kStage);
    ASSERT_NE(ships, nullptr);
    // Collects the paths straight from the tables, independently of the preload. Ships that share
    // a prefab enter it more than once, which only repeats a check.
    std::vector<std::string> later;
    bool shoots = false;
    for (const StageSpawnData* ship : *ships) {
        later.push_back(ship->strShipPrefabPath.str());
        const EnemyMilitaryData* military =
            TableEnemyMilitaryManager::Instance().GetMilitaryData(ship->i64SpawnEnemyMilitaryID);
        ASSERT_NE(military, nullptr);
        const auto* commander = TableSoldierEnemyManager::Instance().Rows().FindRow(military->i64CommanderID);
        ASSERT_NE(commander, nullptr);
        later.push_back("Character_Enemy/Soldier/" + commander->strPrefabPath.str());
        for (std::int64_t kind : military->i64ArrSolID) {
            const auto* soldier = TableSoldierEnemyManager::Instance().Rows().FindRow(kind);
            // A missing row is accepted here, unlike for the commander, because a spot may be
            // empty; the null test has to come before the arrow path is read.
            if (soldier != nullptr && !soldier->strArrowPrefabPath.empty()) {
                later.push_back("Character_Enemy/Arrow/" + soldier->strArrowPrefabPath.str());
                shoots = true;
            }
        }
    }
    // Without a single shooter in the stage no arrow path would be in the list, and that part of
    // the preload would go unchecked.
    ASSERT_TRUE(shoots);
    for (const char* path : {"Sound/UI/UIStageShipSpawn", "Sound/UI/UIOpen", "Sound/UI/UIClose",
                             "UI/Prefab/UI_RESULT/UIResultVictory", "UI/Prefab/UI_RESULT/UIResultDefeat"}) {
        later.emplace_back(path);
    }
    // Drops what the boot and the lookups above logged, so the last check judges the two preload
    // calls alone.
    capture->Clear();
    BattleOptimizeManager::Instance().PreLoadEnemy(kStage);
    BattleOptimizeManager::Instance().ReadAheadBattle();
    const fen::Resources& resources = *fen::Resources::Get();
    for (const std::string& path : later) {
        EXPECT_TRUE(resources.IsAhead<fen::Template>(path)) << path;
    }
    // Asked for separately because it is a material, while the paths in the list are looked up as
    // templates.
    EXPECT_TRUE(resources.IsAhead<fen::MaterialAsset>("Map/Ship/ShipFadeMaterial"));
    // Compared with an empty list instead of a count, so a failure prints the lines that were
    // logged.
    EXPECT_EQ(capture->Texts(), std::vector<std::string>{});
}

TEST_F(ProgressionTest, WithEffectSoundsOffThePreloadLoadsNoSource) {
    // Has to be switched off before the preload, which is what reads it.
    SoundManager::Instance().SetUSE_EFFECT_SOUND(false);
    BattleOptimizeManager::Instance().PreLoadSound();
    fen::GameObject* pool = fen::GameObject::Find("POOL_SOUND");
    // Either outcome will do: the pool object was never made, or it exists without sources. The
    // null test comes first, so a missing pool is not dereferenced.
    EXPECT_TRUE(pool == nullptr || pool->GetTransform().ChildCount() == 0u);
}

}  // namespace
