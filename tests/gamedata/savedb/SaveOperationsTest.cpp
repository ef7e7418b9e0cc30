/*
 * Runs the save managers through hiring, buying, clearing stages, resetting and restoring, and
 * compares what they hold in memory with what a separate raw SQL connection reads from the save
 * file. Changes to the player and honor rows mostly collect in memory under a dirty mark until
 * Flush() writes them, while heroes, soldiers, stages, relics, maps and king buffs are written
 * inside the call that changes them. Treasure changes, map purchases and resets also write the
 * player row at once, and take its pending changes along. Failures are injected into the database
 * before a call and show that a failed write leaves memory and disk in agreement. Restart()
 * reloads the managers from the file, so values needed afterwards are copied first.
 */
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "gamedata/GameUtil.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/LocalDBStagePageRewardInfo.h"
#include "gamedata/savedb/LocalDBUserMapManager.h"

namespace fen::test {
namespace {

using Rows = std::vector<std::vector<std::string>>;

// Shared fixture: it starts from the base save, whose player row holds 1500 gems and no gold and
// whose honor row holds 400. The managers are singletons, so the accessors below reach the same
// objects that the code under test uses.
class SaveOperations : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        LoadTables();
        OpenAndLoad();
    }
    LocalDBPlayerInfo& Player() { return LocalDBPlayerInfo::Instance(); }
    // Looks the row up on each call, so it can still be used after Restart(). Assigning to a field
    // through it does not mark the row dirty: such a value reaches the disk only with a later
    // write of the row, through UpdateTable() or a change made by a method.
    DBTablePlayerInfo& PlayerRow() { return *Player().DB_PLAYER_INFO(); }
    LocalDBHeroManager& Heroes() { return LocalDBHeroManager::Instance(); }
    LocalDBSoldierManager& Soldiers() { return LocalDBSoldierManager::Instance(); }
    // Writes the player and honor rows if they are marked dirty and leaves unmarked ones alone. A
    // failed row keeps its mark, so calling this again is the retry.
    void Flush() { LocalDBInfoManager::Instance().Update(); }
};

// Spending more than the balance is clamped, not refused: 150 gems less 200 gives 0, not -50.
TEST_F(SaveOperations, GemsGoldAndHonorNeverGoBelowZero) {
    PlayerRow().USER_GEM = 150;
    Player().UpdateGem(-200);
    EXPECT_EQ(PlayerRow().USER_GEM, 0);
    // Gold starts at 0, so 70 gained and 20 spent leaves 50.
    Player().UpdateGold(70);
    Player().UpdateGold(-20);
    EXPECT_EQ(PlayerRow().USER_GOLD, 50);

    auto& honor = LocalDBHonorInfo::Instance();
    ScopedLogCapture capture;
    honor.UpdateHonor(-500);
    // Honor falls from 400 to 0 by the same clamp. The accumulated total counts gains only, so a
    // loss leaves it at 0 instead of pulling it below.
    EXPECT_EQ(honor.DB_HONOR_INFO()->USER_HONOR, 0);
    EXPECT_EQ(honor.DB_HONOR_INFO()->USER_ACCUM_HONOR, 0);
    EXPECT_TRUE(honor.IsDirty());
    // Only a gain is worth reporting to the leaderboard. Neither a loss nor a change of zero may
    // log a report.
    EXPECT_FALSE(capture->Contains("ReportScore"));
    honor.UpdateHonor(0);
    EXPECT_FALSE(capture->Contains("ReportScore"));
}

TEST_F(SaveOperations, HonorGainsAreReportedWhenSignedIn) {
    auto& honor = LocalDBHonorInfo::Instance();
    ScopedLogCapture capture;
    honor.UpdateHonor(30);
    // The gain is stored even though nobody is signed in. The report is logged as False, and the
    // balance (400 + 30 = 430) and the accumulated total (30) still move.
    EXPECT_TRUE(capture->Has("NORMAL. ReportScore : False"));
    EXPECT_EQ(honor.DB_HONOR_INFO()->USER_HONOR, 430);
    EXPECT_EQ(honor.DB_HONOR_INFO()->USER_ACCUM_HONOR, 30);

    // Sign-in is asynchronous: its result arrives while the services are pumped, so the test pumps
    // before it relies on being authenticated.
    m_services->Initialise({});
    m_services->Authenticate([](bool) {});
    m_services->Pump();
    m_services->Pump();
    ASSERT_TRUE(m_services->IsAuthenticated());
    honor.UpdateHonor(70);
    EXPECT_TRUE(capture->Has("NORMAL. ReportScore : True"));
    // The score submission also finishes during pumping, so its result line and the stored score
    // can be checked only after these calls.
    m_services->Pump();
    m_services->Pump();
    EXPECT_TRUE(capture->Has("RegistScoreOnLeaderBoard Result : True"));
    // The score sent is the accumulated total, 30 + 70 = 100, and not the balance, which is 500 by
    // now. The 30 gained before sign-in is therefore not lost to the leaderboard.
    EXPECT_EQ(m_services->BestScore(GameUtil::GetLeaderBoardID()), 100);
}

TEST_F(SaveOperations, ClearStageAndTreasureStorage) {
    PlayerRow().LAST_CLEAR_STAGE = 7;
    // A stage below the last cleared one changes nothing and must not mark the row. The check
    // works because the direct assignment above sets no mark either.
    Player().UpdateClearStage(5);
    EXPECT_EQ(PlayerRow().LAST_CLEAR_STAGE, 7);
    EXPECT_FALSE(Player().IsDirty());
    // Last and maximum stage move separately. With last 3 and maximum 10, clearing 5 raises only
    // the last; clearing 12 then raises the maximum as well. This is the state a player is in
    // after a reset, which lowers the last stage and keeps the maximum.
    PlayerRow().LAST_CLEAR_STAGE = 3;
    PlayerRow().MAXIMUM_CLEAR_STAGE = 10;
    Player().UpdateClearStage(5);
    EXPECT_EQ(PlayerRow().LAST_CLEAR_STAGE, 5);
    EXPECT_EQ(PlayerRow().MAXIMUM_CLEAR_STAGE, 10);
    Player().UpdateClearStage(12);
    EXPECT_EQ(PlayerRow().MAXIMUM_CLEAR_STAGE, 12);
    // Clears the mark left by the stage updates, so the IsDirty() checks below speak only for the
    // treasure calls.
    Flush();

    // Collecting with nothing waiting returns 0 and leaves the row unmarked, so it causes no
    // write.
    EXPECT_EQ(Player().OnTreasureStorage_AcquireAccumGem(), 0);
    EXPECT_FALSE(Player().IsDirty());
    Player().OnTreasureStorage_AccumGemUpdate(40);
    PlayerRow().USER_GEM = 500;
    // The return value is the number of gems moved. Here 40 waiting gems turn 500 into 540, and
    // the waiting count drops to 0 in the same step.
    EXPECT_EQ(Player().OnTreasureStorage_AcquireAccumGem(), 40);
    EXPECT_EQ(PlayerRow().USER_GEM, 540);
    EXPECT_EQ(PlayerRow().TREASURE_STORAGE_ACCUM_GEM, 0);
    Flush();

    // One gem short of the price: the level-up is refused, nothing is deducted and the row stays
    // unmarked. With exactly 500 it goes through and leaves 0.
    PlayerRow().USER_GEM = 499;
    Player().OnTreasureStorage_LevelUP();  // level 2 costs 500
    EXPECT_EQ(PlayerRow().TREASURE_STORAGE_LEVEL, 1);
    EXPECT_FALSE(Player().IsDirty());
    PlayerRow().USER_GEM = 500;
    Player().OnTreasureStorage_LevelUP();
    EXPECT_EQ(PlayerRow().TREASURE_STORAGE_LEVEL, 2);
    EXPECT_EQ(PlayerRow().USER_GEM, 0);
    // Going from level 2 to 3 costs 1000, so 5000 becomes 4000. The second call finds no further
    // level and must not charge for it.
    PlayerRow().USER_GEM = 5000;
    Player().OnTreasureStorage_LevelUP();
    Player().OnTreasureStorage_LevelUP();  // level 3 is the table's last
    EXPECT_EQ(PlayerRow().TREASURE_STORAGE_LEVEL, 3);
    EXPECT_EQ(PlayerRow().USER_GEM, 4000);
}

// Each treasure change writes the player row itself instead of waiting for a flush. The table
// covers three outcomes: stored, refused without a write, and failed in the write, which must put
// gems, level and waiting gems back as they were.
TEST_F(SaveOperations, TreasureChangesAreStoredAtOnceOrNotAtAll) {
    struct Case {
        const char* name;
        std::int64_t gem;
        std::int32_t level;
        std::int64_t waiting;
        bool fail;
        // The change; what it returns as a number (the gems moved, or 1 for a change made).
        std::int64_t (*change)();
        std::int64_t returns;
        std::int64_t gemAfter;
        std::int32_t levelAfter;
        std::int64_t waitingAfter;
    };
    // These lambdas capture nothing, which lets them convert to the plain function pointer in
    // Case. They reach the player through Instance() for the same reason.
    auto levelUp = [] { return std::int64_t{LocalDBPlayerInfo::Instance().OnTreasureStorage_LevelUP()}; };
    auto collect = [] { return LocalDBPlayerInfo::Instance().OnTreasureStorage_AcquireAccumGem(); };
    auto grant = [] { return std::int64_t{LocalDBPlayerInfo::Instance().OnTreasureStorage_AccumGemUpdate(8)}; };
    const Case cases[] = {
        {"level-up with enough gems", 600, 1, 0, false, levelUp, 1, 100, 2, 0},
        {"level-up with one gem too few", 499, 1, 0, false, levelUp, 0, 499, 1, 0},
        {"level-up at the top level", 9000, 3, 0, false, levelUp, 0, 9000, 3, 0},
        {"level-up whose write fails", 600, 1, 0, true, levelUp, 0, 600, 1, 0},
        {"collect with nothing waiting", 10, 1, 0, false, collect, 0, 10, 1, 0},
        {"collect with gems waiting", 10, 1, 25, false, collect, 25, 35, 1, 0},
        {"collect whose write fails", 10, 1, 25, true, collect, 0, 10, 1, 25},
        {"grant", 10, 1, 25, false, grant, 1, 10, 1, 33},
        {"grant whose write fails", 10, 1, 25, true, grant, 0, 10, 1, 25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Sets the starting values directly and stores them with UpdateTable(), so memory and disk
        // agree before the change is tried.
        PlayerRow().USER_GEM = c.gem;
        PlayerRow().TREASURE_STORAGE_LEVEL = c.level;
        PlayerRow().TREASURE_STORAGE_ACCUM_GEM = c.waiting;
        ASSERT_TRUE(Player().UpdateTable());
        // A pending change of the row goes out with a stored one and stays pending with a failed one.
        Player().UpdateGold(1);
        // Includes the one pending gold piece just added, so until the change is stored the disk
        // holds one less than this.
        const std::int64_t gold = PlayerRow().USER_GOLD;
        if (c.fail) {
            // Fails just the next write to the player table, which is the one the change under
            // test makes.
            Db().FailNextWrites(1, "DBTablePlayerInfo");
        }
        EXPECT_EQ(c.change(), c.returns);
        EXPECT_EQ(PlayerRow().USER_GEM, c.gemAfter);
        EXPECT_EQ(PlayerRow().TREASURE_STORAGE_LEVEL, c.levelAfter);
        EXPECT_EQ(PlayerRow().TREASURE_STORAGE_ACCUM_GEM, c.waitingAfter);
        // The pending gold stays in memory whatever happens. Undoing a failed change must not undo
        // earlier changes that were still waiting to be written.
        EXPECT_EQ(PlayerRow().USER_GOLD, gold);
        // A refused change returns 0 and writes nothing, so like a failed one it leaves the
        // pending gold unwritten and the row marked.
        const bool stored = !c.fail && c.returns != 0;
        EXPECT_EQ(Player().IsDirty(), !stored);
        // Builds the row expected on disk as gems/level/waiting/gold. In the last case, the ninth,
        // gold has grown to 9 in memory, but the failed grant leaves the old row in the file:
        // 10/1/25/8.
        const std::string disk =
            std::to_string(stored ? c.gemAfter : c.gem) + "/" + std::to_string(stored ? c.levelAfter : c.level) + "/" +
            std::to_string(stored ? c.waitingAfter : c.waiting) + "/" + std::to_string(stored ? gold : gold - 1);
        EXPECT_EQ(RawDb(DbFile()).One("SELECT USER_GEM || '/' || TREASURE_STORAGE_LEVEL || '/' || "
                                      "TREASURE_STORAGE_ACCUM_GEM || '/' || USER_GOLD FROM DBTablePlayerInfo"),
                  disk);
        // Stores gold left pending by a refused or failed change, so it does not carry over into
        // the next case as an unwritten change.
        Flush();
    }
}

// A map bought is owned and paid for in one write: the disk holds both or neither, and memory matches it. Each case
// buys a map of its own, since the save file carries over.
TEST_F(SaveOperations, BuyingAMapStoresTheMapAndItsPriceTogether) {
    // One purchase attempt. A null failingTable means no fault; otherwise the next write to that
    // table fails. The last two cases fail each half of the purchase in turn, so neither a map
    // without payment nor a payment without the map can remain.
    struct Case {
        const char* name;
        std::int64_t gem;
        std::int32_t map;
        const char* failingTable;
        bool bought;
    };
    const Case cases[] = {
        {"enough gems", 500, 2, nullptr, true},
        {"the exact price", 300, 3, nullptr, true},
        {"one gem short", 299, 4, nullptr, false},
        {"a map owned already", 500, 1, nullptr, false},
        {"the map row fails", 500, 5, "DBTableUserMapInfo", false},
        {"the player row fails", 500, 6, "DBTablePlayerInfo", false},
    };
    constexpr std::int64_t kPrice = 300;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Restart();
        PlayerRow().USER_GEM = c.gem;
        PlayerRow().USER_GOLD = 0;
        // Stores the starting gems with gold at 0. The 7 gold added next then tell on disk whether
        // the player row was written.
        ASSERT_TRUE(Player().UpdateTable());
        // A pending change goes out with the purchase and stays pending when it fails.
        Player().UpdateGold(7);
        if (c.failingTable != nullptr) {
            Db().FailNextWrites(1, c.failingTable);
        }
        EXPECT_EQ(LocalDBInfoManager::Instance().BuyMap(c.map, kPrice), c.bought);
        // Removes a fault that the purchase may not have used up, so it cannot hit a write of the
        // next case.
        Db().ClearFaults();
        // With 500 gems a purchase leaves 200 and with 300 it leaves 0. In every other case the
        // gems stay as they were, also when the write failed after the price had been worked out.
        const std::int64_t gemAfter = c.bought ? c.gem - kPrice : c.gem;
        EXPECT_EQ(PlayerRow().USER_GEM, gemAfter);
        EXPECT_EQ(Player().IsDirty(), !c.bought);
        RawDb raw(DbFile());
        // On disk the first case reads 200/7. When either row fails it reads 500/0, while memory
        // keeps the 7 gold pending.
        EXPECT_EQ(raw.One("SELECT USER_GEM || '/' || USER_GOLD FROM DBTablePlayerInfo"),
                  std::to_string(gemAfter) + "/" + (c.bought ? "7" : "0"));
        // Map 1 is owned from the start, so it counts as owned although buying it again is
        // refused. Its row count of 1 also shows that no second row was added.
        const bool owned = c.bought || c.map == 1;
        EXPECT_EQ(LocalDBUserMapManager::Instance().IsOwnMap(c.map), owned);
        EXPECT_EQ(raw.One("SELECT COUNT(*) FROM DBTableUserMapInfo WHERE OWN_MAP_ID = " + std::to_string(c.map)),
                  owned ? "1" : "0");
    }
}

// Counts real writes with triggers instead of trusting the dirty marks. Triggers are stored in the
// database file, so those created over the raw connection also fire for updates made by the game's
// own connection.
TEST_F(SaveOperations, AFrameWritesEachChangedSingleRowOnce) {
    RawDb raw(DbFile());
    raw.Exec("CREATE TABLE writes (name text primary key, count integer)");
    raw.Exec("INSERT INTO writes VALUES ('player', 0), ('honor', 0)");
    raw.Exec(
        "CREATE TRIGGER player_write AFTER UPDATE ON DBTablePlayerInfo BEGIN "
        "UPDATE writes SET count = count + 1 WHERE name = 'player'; END");
    raw.Exec(
        "CREATE TRIGGER honor_write AFTER UPDATE ON DBTableHonorInfo BEGIN "
        "UPDATE writes SET count = count + 1 WHERE name = 'honor'; END");

    Flush();  // nothing changed: nothing written
    // The rows come back ordered by name, so honor is first and player second here and in the
    // checks below.
    EXPECT_EQ(raw.Rows("SELECT count FROM writes ORDER BY name"), (Rows{{"0"}, {"0"}}));

    Player().UpdateGem(10);
    Player().UpdateGem(20);
    Player().UpdateGem(-5);
    Player().UpdateGold(100);
    Flush();
    // Four changes to the player row end in a single update, and the honor row, which did not
    // change, is not written. The gems on disk are 1500 + 10 + 20 - 5 = 1525.
    EXPECT_EQ(raw.Rows("SELECT count FROM writes ORDER BY name"), (Rows{{"0"}, {"1"}}));
    EXPECT_EQ(raw.Rows("SELECT USER_GEM, USER_GOLD FROM DBTablePlayerInfo"), (Rows{{"1525", "100"}}));
    EXPECT_FALSE(Player().IsDirty());

    LocalDBHonorInfo::Instance().UpdateHonor(5);
    LocalDBHonorInfo::Instance().UpdateHonor(5);
    Player().UpdateGold(1);
    Flush();
    // The second flush must find both marks cleared. The counts therefore rise by one each, to 1
    // for honor and 2 for player, and not by two.
    Flush();
    EXPECT_EQ(raw.Rows("SELECT count FROM writes ORDER BY name"), (Rows{{"1"}, {"2"}}));
    EXPECT_EQ(raw.One("SELECT USER_HONOR || '/' || USER_ACCUM_HONOR FROM DBTableHonorInfo"), "410/10");
}

TEST_F(SaveOperations, AFailedFlushKeepsTheRowMarkedAndLogsOnce) {
    ScopedLogCapture capture;
    Player().UpdateGem(100);
    // Two flushes in a row fail, as they would on consecutive frames. The error is logged for the
    // first only, which keeps a lasting fault from filling the log once per frame, while the row
    // stays marked for another try.
    Db().FailNextWrites(2, "DBTablePlayerInfo");
    Flush();
    Flush();
    EXPECT_TRUE(Player().IsDirty());
    EXPECT_EQ(capture->Count("ERROR : "), 1u);
    EXPECT_EQ(RawDb(DbFile()).One("SELECT USER_GEM FROM DBTablePlayerInfo"), "1500");
    // The fault is used up, so the retry stores the kept value: 1500 + 100 = 1600. This success
    // also ends the silence, which is why the next failure is logged.
    Flush();
    EXPECT_FALSE(Player().IsDirty());
    EXPECT_EQ(RawDb(DbFile()).One("SELECT USER_GEM FROM DBTablePlayerInfo"), "1600");

    // Logged again after a success.
    Player().UpdateGem(1);
    // Here the write itself goes through and the commit fails. That must count as a failed flush
    // too and be logged the same way.
    Db().FailNextCommits(1);
    Flush();
    EXPECT_EQ(capture->Count("ERROR : "), 2u);
    EXPECT_TRUE(capture->Records().back().text.ends_with(", is Transaction : False"));

    LocalDBHonorInfo::Instance().UpdateHonor(1);
    // Naming the table keeps the fault for the honor row, whatever else this flush writes. Honor
    // failures have their own log prefix, so they do not add to the count of "ERROR : " lines.
    Db().FailNextWrites(1, "DBTableHonorInfo");
    Flush();
    EXPECT_TRUE(LocalDBHonorInfo::Instance().IsDirty());
    EXPECT_TRUE(capture->Contains("ERROR, HONOR : "));
    Flush();
    EXPECT_FALSE(LocalDBHonorInfo::Instance().IsDirty());
    EXPECT_EQ(RawDb(DbFile()).One("SELECT USER_HONOR FROM DBTableHonorInfo"), "401");
}

TEST_F(SaveOperations, SavingTheTreasureTimeWritesAtOnce) {
    Player().UpdateGem(3);
    EXPECT_TRUE(Player().OnTreasureStorage_SaveAccumTime(321));
    EXPECT_EQ(RawDb(DbFile()).Rows("SELECT USER_GEM, TREASURE_STOARGE_ACCUM_TIME FROM DBTablePlayerInfo"),
              (Rows{{"1503", "321"}}));
    // The pending gems went with the time: the next flush has nothing to write.
    EXPECT_FALSE(Player().IsDirty());

    // The same time again, nothing pending: no write is tried.
    Db().FailNextWrites(1);
    // The armed fault would make any write fail, so a result of true shows that none was
    // attempted.
    EXPECT_TRUE(Player().OnTreasureStorage_SaveAccumTime(321));
    // The fault was not used and would otherwise hit a later write.
    Db().ClearFaults();
    ASSERT_FALSE(Player().IsDirty());

    // A failed write is not forgotten: the row stays marked and the next flush stores the time.
    Db().FailNextWrites(1);
    EXPECT_FALSE(Player().OnTreasureStorage_SaveAccumTime(400));
    EXPECT_TRUE(Player().IsDirty());
    Flush();
    EXPECT_FALSE(Player().IsDirty());
    EXPECT_EQ(RawDb(DbFile()).One("SELECT TREASURE_STOARGE_ACCUM_TIME FROM DBTablePlayerInfo"), "400");
}

// Follows two heroes through hiring, levelling, placing and exploring. There is no Flush()
// anywhere in the test, so the disk check further down also proves that each of these calls writes
// its own row.
TEST_F(SaveOperations, HiringHeroesAndTheirWrites) {
    DBTableHeroInfo* king = Heroes().InsertHeroInfo(1, 1);
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->HERO_LEVEL, 1);
    // A position of -1 means the hero is not placed.
    EXPECT_EQ(king->HERO_UI_POS_IDX, -1);
    EXPECT_TRUE(king->IS_EMPLOYED);
    EXPECT_EQ(king->HERO_UNIQUE_ID.size(), 36u);
    EXPECT_TRUE(Heroes().IsHeroExist());

    ASSERT_NE(Heroes().InsertHeroInfo(5, 5), nullptr);
    EXPECT_TRUE(Heroes().UpdateLevel(5, 4));
    EXPECT_TRUE(Heroes().UpdateUIPosIdx(5, 0, true));
    EXPECT_TRUE(Heroes().OnRelicExplore(5));
    EXPECT_TRUE(Heroes().IsRelicExplore(5));
    EXPECT_TRUE(LocalDBHeroManager::IsExplore(*Heroes().GetHeroInfo(5)));
    EXPECT_FALSE(Heroes().IsRelicExploreEndHeroExist());
    DBTableHeroInfo* hero = Heroes().GetHeroInfo(5);
    // Sets the count by hand and stores the row with UpdateTable(), in place of playing the
    // exploration through. A hero whose relic exploration has no count left is still marked as
    // exploring; that combination is what counts as ended, and the row below shows it as 1 and 0.
    hero->RELIC_EXPLORE_REMAIN_COUNT = 0;
    EXPECT_TRUE(Heroes().UpdateTable(hero));
    EXPECT_TRUE(Heroes().IsRelicExploreEndHeroExist());
    EXPECT_TRUE(Heroes().OnPromotionExplore(1));
    EXPECT_EQ(Heroes().GetHeroInfo(1)->PROMOTION_EXPLORE_REMAIN_COUNT, 5);
    EXPECT_EQ(Heroes().GetHeroInfoByUIPosIdx(0), hero);
    EXPECT_EQ(Heroes().GetHeroInfoByUIPosIdx(3), nullptr);

    ScopedLogCapture capture;
    // Kind 9 was never hired. An update of an unknown hero returns false and logs the kind; it
    // does not create a row.
    EXPECT_FALSE(Heroes().UpdateLevel(9, 2));
    EXPECT_TRUE(capture->Has("ERROR, LocalDBHero Error, Update(), m_MilitaryInfoDic not Contain : 9"));
    EXPECT_FALSE(Heroes().OnRelicExplore(9));
    EXPECT_FALSE(Heroes().IsPromotionExplore(9));

    const auto onDisk = RawDb(DbFile()).Rows(
        "SELECT HERO_KIND, HERO_LEVEL, HERO_UI_POS_IDX, IS_RELIC_EXPLORE, RELIC_EXPLORE_REMAIN_COUNT, "
        "IS_PROMOTION_EXPLORE, PROMOTION_EXPLORE_REMAIN_COUNT, IS_EMPLOYED FROM DBTableHeroInfo ORDER BY HERO_KIND");
    EXPECT_EQ(onDisk, (Rows{{"1", "1", "-1", "0", "0", "1", "5", "1"}, {"5", "4", "0", "1", "0", "0", "0", "1"}}));

    // Hiring a kind held before employs the same row again.
    EXPECT_TRUE(Heroes().InitEmploy(5, true));
    // The same object comes back, not a copy, so pointers to it remain good after rehiring. The
    // hero keeps level 4 instead of starting again at 1, and the table still has two rows.
    EXPECT_EQ(Heroes().InsertHeroInfo(5, 5), hero);
    EXPECT_TRUE(hero->IS_EMPLOYED);
    EXPECT_EQ(hero->HERO_LEVEL, 4);
    EXPECT_EQ(RawDb(DbFile()).One("SELECT count(*) FROM DBTableHeroInfo"), "2");
}

// The result is one past the highest occupied position, or -1 when that reaches the king's limit.
// Gaps below the highest position are not looked for.
TEST_F(SaveOperations, TheNextFreeHeroSlotFollowsTheKingsLimit) {
    for (std::int64_t kind : {1, 2, 3, 4}) {
        ASSERT_NE(Heroes().InsertHeroInfo(kind, kind), nullptr);
    }
    EXPECT_EQ(Heroes().GetEmptyMaxUIPosIdx(), 0);  // nobody placed, the limit is 2
    Heroes().UpdateUIPosIdx(2, 0, false);
    Heroes().UpdateUIPosIdx(3, 1, false);
    // Positions 0 and 1 are taken and the limit is 2, so the next one would be 2, which is out of
    // range.
    EXPECT_EQ(Heroes().GetEmptyMaxUIPosIdx(), -1);
    SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT = 5;
    // Positions 0, 1 and 3 are now taken. With a limit of 5 the answer is 4, not the gap at 2.
    Heroes().UpdateUIPosIdx(4, 3, false);
    EXPECT_EQ(Heroes().GetEmptyMaxUIPosIdx(), 4);
    SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT = 4;
    // With a limit of 4 the next position, 4, is out of range. The result is -1 although position
    // 2 is empty.
    EXPECT_EQ(Heroes().GetEmptyMaxUIPosIdx(), -1);
}

TEST_F(SaveOperations, SoldiersAreHiredMovedAndRemoved) {
    // The arguments are the military id, the soldier kind, the position and the battle position,
    // as the rows read back at the end show.
    DBTableSoldierInfo* a = Soldiers().InsertSoldierInfo(1, 3, 0, 4);
    DBTableSoldierInfo* b = Soldiers().InsertSoldierInfo(2, 101, 0, 0);
    DBTableSoldierInfo* c = Soldiers().InsertSoldierInfo(1, 5, 1, 7);
    ASSERT_TRUE(a && b && c);
    EXPECT_EQ(Soldiers().GetDBSoldierInfoList(1), (std::vector<DBTableSoldierInfo*>{a, c}));
    EXPECT_TRUE(Soldiers().GetDBSoldierInfoList(9).empty());
    // A soldier can be addressed by its unique id or by its row pointer, and both ways store the
    // change at once. An id that is not known returns false.
    EXPECT_TRUE(Soldiers().UpdateSolPos(c->SOLDIER_UNIQUE_ID, 5));
    EXPECT_TRUE(Soldiers().UpdatBattlePos(a, 11));
    EXPECT_FALSE(Soldiers().UpdateSolPos("no-such-id", 2));
    // Copies the id before the removal, so the later calls need not read it through b, whose row
    // is gone by then.
    const std::string bId = b->SOLDIER_UNIQUE_ID;
    EXPECT_TRUE(Soldiers().RemoveSoldier(bId));
    EXPECT_EQ(Soldiers().GetDBSoldierInfo(bId), nullptr);
    EXPECT_FALSE(Soldiers().RemoveSoldier(bId));
    EXPECT_EQ(RawDb(DbFile()).Rows("SELECT MILITARY_ID, MILITARY_POS_IDX, SOL_KIND, MILITARY_BATTLE_POS_IDX FROM "
                                   "DBTableSoldierInfo ORDER BY SOL_KIND"),
              (Rows{{"1", "0", "3", "11"}, {"1", "5", "5", "7"}}));
}

TEST_F(SaveOperations, StagesPageRewardsRelicsMapsAndKingBuffs) {
    auto& stages = LocalDBStageInfo::Instance();
    EXPECT_TRUE(stages.UpdateClearStageInfo(4, 2));
    // A worse result still returns true but does not replace a better one: 2 stars stay 2 after a
    // run with 1, and become 3 after a run with 3.
    EXPECT_TRUE(stages.UpdateClearStageInfo(4, 1));
    EXPECT_EQ(stages.GetClearStageInfo(4)->CLAER_STAR, 2);
    EXPECT_TRUE(stages.UpdateClearStageInfo(4, 3));
    EXPECT_TRUE(stages.IsClearStage(4));
    EXPECT_FALSE(stages.IsClearStage(5));

    auto& pages = LocalDBStagePageRewardInfo::Instance();
    EXPECT_TRUE(pages.AcquirePageReward(2));
    // Claiming the same page again succeeds without adding a row; the table read below holds one
    // row for page 2.
    EXPECT_TRUE(pages.AcquirePageReward(2));
    EXPECT_TRUE(pages.IsRewardGetPage(2));
    EXPECT_FALSE(pages.IsRewardGetPage(3));

    auto& relics = LocalDBRelicManager::Instance();
    // Relics of one kind share a row with a count, so three additions give one row of 12 and 3.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(relics.AddRelic(12));
    }
    EXPECT_EQ(relics.GetRelicCount(12), 3);
    EXPECT_EQ(relics.GetRelicCount(13), 0);

    auto& maps = LocalDBUserMapManager::Instance();
    EXPECT_TRUE(maps.UpdateUserMapInfo(3));
    EXPECT_TRUE(maps.UpdateUserMapInfo(3));
    EXPECT_TRUE(maps.IsOwnMap(3));

    auto& kingBuffs = LocalDBKingBuffManager::Instance();
    // A level of -1 means one level up: a buff not held yet starts at 1 and the next call makes it
    // 2. Any other level used here is set as given, so buff 8 goes straight to 5.
    EXPECT_TRUE(kingBuffs.UpdageKingBuffLevelUP(7, -1));
    EXPECT_EQ(kingBuffs.GetKingBuffInfo(7)->BUFF_LEVEL, 1);
    EXPECT_TRUE(kingBuffs.UpdageKingBuffLevelUP(7, -1));
    EXPECT_EQ(kingBuffs.GetKingBuffInfo(7)->BUFF_LEVEL, 2);
    EXPECT_TRUE(kingBuffs.UpdageKingBuffLevelUP(8, 5));
    EXPECT_EQ(kingBuffs.GetKingBuffInfo(8)->BUFF_LEVEL, 5);
    EXPECT_EQ(kingBuffs.GetKingBuffInfo(9), nullptr);

    RawDb raw(DbFile());
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableStageInfo"), (Rows{{"4", "3"}}));
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableStagePageRewardInfo"), (Rows{{"2", "1"}}));
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableRelicInfo"), (Rows{{"12", "3"}}));
    // Map 1 comes with the save. Adding map 3 twice left one row for it.
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableUserMapInfo ORDER BY OWN_MAP_ID"), (Rows{{"1"}, {"3"}}));
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableKingBuffInfo ORDER BY BUFF_ID"), (Rows{{"7", "2"}, {"8", "5"}}));

    // Emptying a table must also empty the manager's memory. Map 3 was owned before; if memory
    // still listed it, adding it again could be skipped as already owned and no row would appear.
    EXPECT_TRUE(maps.DeleteTableData());
    EXPECT_FALSE(maps.IsOwnMap(1));
    EXPECT_TRUE(maps.UpdateUserMapInfo(3));
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableUserMapInfo"), (Rows{{"3"}}));
    EXPECT_TRUE(relics.DeleteTableData());
    EXPECT_TRUE(relics.GetRelicInfoList().empty());
    EXPECT_TRUE(kingBuffs.DeleteTableData());
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableKingBuffInfo"), "0");
}

// Every write that fails leaves memory as the database has it.
TEST_F(SaveOperations, FailedWritesLeaveMemoryAndDiskAlike) {
    ASSERT_NE(Heroes().InsertHeroInfo(2, 2), nullptr);
    DBTableSoldierInfo* soldier = Soldiers().InsertSoldierInfo(2, 3, 0, 0);
    ASSERT_NE(soldier, nullptr);
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));
    ASSERT_TRUE(LocalDBStageInfo::Instance().UpdateClearStageInfo(1, 1));
    ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(1, -1));

    ScopedLogCapture capture;
    // Large enough to fail every write attempted until ClearFaults(), so the order and number of
    // calls in between do not matter.
    Db().FailNextWrites(1000);
    EXPECT_EQ(Heroes().InsertHeroInfo(3, 3), nullptr);
    EXPECT_EQ(Heroes().GetHeroInfo(3), nullptr);
    EXPECT_TRUE(capture->Contains("ERROR, HERO InsertTableData : "));
    // The level must return to 1 after the failed write. Keeping 9 in memory would show the player
    // a level that is lost at the next start.
    EXPECT_FALSE(Heroes().UpdateLevel(2, 9));
    EXPECT_EQ(Heroes().GetHeroInfo(2)->HERO_LEVEL, 1);
    EXPECT_TRUE(capture->Contains("ERROR, HERO UpdateTableData : "));
    EXPECT_FALSE(Heroes().OnRelicExplore(2));
    EXPECT_FALSE(Heroes().IsRelicExplore(2));
    EXPECT_EQ(Soldiers().InsertSoldierInfo(2, 3, 1, 1), nullptr);
    EXPECT_EQ(Soldiers().GetDBSoldierInfoList(2).size(), 1u);
    EXPECT_FALSE(Soldiers().UpdateSolPos(soldier->SOLDIER_UNIQUE_ID, 4));
    EXPECT_EQ(soldier->MILITARY_POS_IDX, 0);
    // Removal has to delete on disk first or restore the soldier on failure; either way it can
    // still be found afterwards.
    EXPECT_FALSE(Soldiers().RemoveSoldier(soldier->SOLDIER_UNIQUE_ID));
    EXPECT_NE(Soldiers().GetDBSoldierInfo(soldier->SOLDIER_UNIQUE_ID), nullptr);
    // Relic 1 has a row and relic 2 has none, so this covers both a failed update and a failed
    // insert. The stage calls below do the same with stages 1 and 2.
    EXPECT_FALSE(LocalDBRelicManager::Instance().AddRelic(1));
    EXPECT_FALSE(LocalDBRelicManager::Instance().AddRelic(2));
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(1), 1);
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(2), 0);
    EXPECT_FALSE(LocalDBStageInfo::Instance().UpdateClearStageInfo(1, 3));
    EXPECT_FALSE(LocalDBStageInfo::Instance().UpdateClearStageInfo(2, 3));
    EXPECT_EQ(LocalDBStageInfo::Instance().GetClearStageInfo(1)->CLAER_STAR, 1);
    EXPECT_FALSE(LocalDBStageInfo::Instance().IsClearStage(2));
    EXPECT_FALSE(LocalDBStagePageRewardInfo::Instance().AcquirePageReward(1));
    EXPECT_FALSE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(1));
    EXPECT_FALSE(LocalDBUserMapManager::Instance().UpdateUserMapInfo(2));
    EXPECT_FALSE(LocalDBUserMapManager::Instance().IsOwnMap(2));
    EXPECT_TRUE(capture->Contains("ERROR, LocalDBUserMapManager, InsertTableData() : "));
    EXPECT_FALSE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(1, -1));
    EXPECT_EQ(LocalDBKingBuffManager::Instance().GetKingBuffInfo(1)->BUFF_LEVEL, 1);
    Db().ClearFaults();

    // A restart reads exactly what memory held.
    const DBTableHeroInfo heroBefore = *Heroes().GetHeroInfo(2);
    const DBTableSoldierInfo soldierBefore = *soldier;
    Restart();
    EXPECT_EQ(*Heroes().GetHeroInfo(2), heroBefore);
    // Only hero 2 is left. The insert of hero 3 that failed must not turn up from the file either.
    EXPECT_EQ(Heroes().GetHeroInfoList().size(), 1u);
    ASSERT_EQ(Soldiers().GetDBSoldierInfoList(2).size(), 1u);
    EXPECT_EQ(*Soldiers().GetDBSoldierInfoList(2)[0], soldierBefore);
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(1), 1);
    EXPECT_FALSE(LocalDBStageInfo::Instance().IsClearStage(2));
    EXPECT_FALSE(LocalDBUserMapManager::Instance().IsOwnMap(2));
    EXPECT_EQ(LocalDBKingBuffManager::Instance().GetKingBuffInfo(1)->BUFF_LEVEL, 1);
}

// An update that finds no stored row has written nothing: it fails, and memory keeps what the database had.
TEST_F(SaveOperations, UpdatesOfRowsTheDatabaseLostFail) {
    ASSERT_NE(Heroes().InsertHeroInfo(2, 2), nullptr);
    DBTableSoldierInfo* soldier = Soldiers().InsertSoldierInfo(2, 3, 0, 0);
    ASSERT_NE(soldier, nullptr);
    auto& relics = LocalDBRelicManager::Instance();
    auto& stages = LocalDBStageInfo::Instance();
    auto& kingBuffs = LocalDBKingBuffManager::Instance();
    ASSERT_TRUE(relics.AddRelic(1));
    ASSERT_TRUE(stages.UpdateClearStageInfo(1, 1));
    ASSERT_TRUE(kingBuffs.UpdageKingBuffLevelUP(1, -1));
    RawDb raw(DbFile());
    for (const char* table :
         {"DBTableHeroInfo", "DBTableSoldierInfo", "DBTableRelicInfo", "DBTableStageInfo", "DBTableKingBuffInfo"}) {
        // Deletes over the raw connection, behind the managers' backs, so memory still holds rows
        // that the file no longer has.
        raw.Exec(std::string("DELETE FROM ") + table);
    }

    ScopedLogCapture capture;
    EXPECT_FALSE(Heroes().UpdateLevel(2, 5));
    EXPECT_EQ(Heroes().GetHeroInfo(2)->HERO_LEVEL, 1);
    // Writing all heroes at once must fail for a missing row just as a single update does.
    EXPECT_FALSE(Heroes().UpdateTable());
    EXPECT_TRUE(capture->Contains("ERROR, HERO UpdateTableData : "));
    EXPECT_FALSE(Soldiers().UpdateSolPos(soldier->SOLDIER_UNIQUE_ID, 4));
    EXPECT_EQ(soldier->MILITARY_POS_IDX, 0);
    EXPECT_FALSE(relics.AddRelic(1));
    EXPECT_EQ(relics.GetRelicCount(1), 1);
    EXPECT_FALSE(stages.UpdateClearStageInfo(1, 3));
    EXPECT_EQ(stages.GetClearStageInfo(1)->CLAER_STAR, 1);
    EXPECT_FALSE(kingBuffs.UpdageKingBuffLevelUP(1, -1));
    EXPECT_EQ(kingBuffs.GetKingBuffInfo(1)->BUFF_LEVEL, 1);
    // The failures above must each end their transaction. One left open would get in the way of
    // later writes.
    EXPECT_FALSE(Db().IsInTransaction());
}

TEST_F(SaveOperations, AReopenedDatabaseReadsEverythingBack) {
    Player().UpdateGem(250);
    Player().UpdateGold(999);
    Player().UpdateClearStage(6);
    Player().UpdateUserMapIdx(3);
    Player().SetTutorialShow(false);
    Player().SetAdvertisePlay(false);
    Player().OnTreasureStorage_AccumGemUpdate(17);
    LocalDBHonorInfo::Instance().UpdateHonor(55);
    ASSERT_NE(Heroes().InsertHeroInfo(1, 1), nullptr);
    ASSERT_NE(Heroes().InsertHeroInfo(3, 3), nullptr);
    Heroes().UpdateLevel(3, 6);
    Heroes().UpdateUIPosIdx(3, 0, true);
    Heroes().OnPromotionExplore(3);
    DBTableSoldierInfo* soldier = Soldiers().InsertSoldierInfo(3, 101, 2, 9);
    ASSERT_NE(soldier, nullptr);
    LocalDBStageInfo::Instance().UpdateClearStageInfo(6, 2);
    LocalDBStagePageRewardInfo::Instance().AcquirePageReward(1);
    LocalDBRelicManager::Instance().AddRelic(4);
    LocalDBUserMapManager::Instance().UpdateUserMapInfo(3);
    LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(2, 4);
    // Needed for the player and honor rows, which were only changed in memory so far. The other
    // managers stored their rows during the calls above.
    Flush();

    // Copies whole rows before the restart, so the comparisons afterwards cover each field and not
    // just the ones changed here.
    const DBTablePlayerInfo player = PlayerRow();
    const DBTableHonorInfo honor = *LocalDBHonorInfo::Instance().DB_HONOR_INFO();
    const DBTableHeroInfo hero = *Heroes().GetHeroInfo(3);
    const DBTableSoldierInfo soldierRow = *soldier;
    Restart();
    EXPECT_EQ(PlayerRow(), player);
    EXPECT_EQ(*LocalDBHonorInfo::Instance().DB_HONOR_INFO(), honor);
    EXPECT_EQ(*Heroes().GetHeroInfo(3), hero);
    EXPECT_NE(Heroes().GetHeroInfo(1), nullptr);
    EXPECT_EQ(*Soldiers().GetDBSoldierInfo(soldierRow.SOLDIER_UNIQUE_ID), soldierRow);
    EXPECT_EQ(LocalDBStageInfo::Instance().GetClearStageInfo(6)->CLAER_STAR, 2);
    EXPECT_TRUE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(1));
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(4), 1);
    EXPECT_TRUE(LocalDBUserMapManager::Instance().IsOwnMap(3));
    EXPECT_EQ(LocalDBKingBuffManager::Instance().GetKingBuffInfo(2)->BUFF_LEVEL, 4);
}

TEST_F(SaveOperations, TwoStoredRowsOfOneMilitaryKeepTheFirst) {
    // Hiring a kind already held reuses its row, so two rows for one military can only be set up
    // here with raw SQL.
    RawDb raw(DbFile());
    raw.Exec("INSERT INTO DBTableHeroInfo VALUES ('a', 4, 4, 2, -1, 0, 0, 0, 0, 1)");
    raw.Exec("INSERT INTO DBTableHeroInfo VALUES ('b', 4, 4, 7, -1, 0, 0, 0, 0, 1)");
    ScopedLogCapture capture;
    Restart();
    // The row stored first wins and the later one is logged and left out. Loading goes on instead
    // of failing.
    EXPECT_EQ(Heroes().GetHeroInfo(4)->HERO_UNIQUE_ID, "a");
    EXPECT_TRUE(capture->Has("ERROR, Already Exist : 4"));
    EXPECT_TRUE(capture->Has("HERO LoadTable, heroInfo.MILITARY_ID : 4"));
}

// Builds a save with something in each table, so a reset can be checked for what it clears and
// also for what it must leave alone.
class Reincarnation : public SaveOperations {
  protected:
    void SetUp() override {
        SaveOperations::SetUp();
        Player().UpdateGold(800);
        Player().UpdateGem(40);
        Player().UpdateClearStage(9);
        LocalDBHonorInfo::Instance().UpdateHonor(5);
        // Stores gold 800, gems 1540, stage 9 and honor 405, so that the gems added at the end of
        // the setup are the only change still pending.
        Flush();
        ASSERT_NE(Heroes().InsertHeroInfo(1, 1), nullptr);
        ASSERT_NE(Heroes().InsertHeroInfo(2, 2), nullptr);
        Heroes().UpdateLevel(2, 3);
        Heroes().UpdateUIPosIdx(2, 0, true);
        Heroes().OnRelicExplore(2);
        Heroes().OnPromotionExplore(1);
        ASSERT_NE(Soldiers().InsertSoldierInfo(2, 3, 0, 0), nullptr);
        ASSERT_NE(Soldiers().InsertSoldierInfo(1, 3, 0, 1), nullptr);
        LocalDBStageInfo::Instance().UpdateClearStageInfo(8, 3);
        LocalDBStageInfo::Instance().UpdateClearStageInfo(9, 1);
        LocalDBStagePageRewardInfo::Instance().AcquirePageReward(1);
        LocalDBRelicManager::Instance().AddRelic(5);
        LocalDBUserMapManager::Instance().UpdateUserMapInfo(2);
        LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(3, 2);
        // Memory now has 1547 gems and the disk 1540. A successful reset must store these 7 as
        // well, and a failed one must keep them pending.
        Player().UpdateGem(7);  // pending, not flushed
    }
    // Holds what both kinds of reset preserve. The gems are 1500 + 40 + 7 = 1547, and the maximum
    // stage stays 9 although the last cleared stage goes back to 0.
    void ExpectKept() {
        EXPECT_EQ(LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR, 405);
        EXPECT_TRUE(LocalDBStagePageRewardInfo::Instance().IsRewardGetPage(1));
        EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(5), 1);
        EXPECT_TRUE(LocalDBUserMapManager::Instance().IsOwnMap(2));
        EXPECT_EQ(LocalDBKingBuffManager::Instance().GetKingBuffInfo(3)->BUFF_LEVEL, 2);
        EXPECT_EQ(PlayerRow().USER_GEM, 1547);
        EXPECT_EQ(PlayerRow().MAXIMUM_CLEAR_STAGE, 9);
    }
};

TEST_F(Reincarnation, NormalResetsProgressInOneWrite) {
    ASSERT_TRUE(LocalDBInfoManager::Instance().OnReinCarnation());
    EXPECT_EQ(PlayerRow().USER_GOLD, 0);
    EXPECT_EQ(PlayerRow().LAST_CLEAR_STAGE, 0);
    // The reset writes the whole player row, so the pending gems go out with it and no mark
    // remains.
    EXPECT_FALSE(Player().IsDirty());
    EXPECT_TRUE(LocalDBStageInfo::Instance().GetClearStageList().empty());
    EXPECT_TRUE(Soldiers().GetDBSoldierInfoList(1).empty());
    EXPECT_TRUE(Soldiers().GetDBSoldierInfoList(2).empty());
    // Heroes are dismissed, not deleted: they lose employment, position and explorations, but
    // their rows and levels stay. Hero 2 is still level 3, ready for when it is hired again.
    for (const DBTableHeroInfo* hero : Heroes().GetHeroInfoList()) {
        EXPECT_FALSE(hero->IS_EMPLOYED);
        EXPECT_EQ(hero->HERO_UI_POS_IDX, -1);
        EXPECT_FALSE(LocalDBHeroManager::IsExplore(*hero));
        EXPECT_EQ(hero->RELIC_EXPLORE_REMAIN_COUNT + hero->PROMOTION_EXPLORE_REMAIN_COUNT, 0);
    }
    EXPECT_EQ(Heroes().GetHeroInfo(2)->HERO_LEVEL, 3);
    ExpectKept();

    RawDb raw(DbFile());
    // Shows the 7 pending gems stored in the same row as the cleared gold and last stage.
    EXPECT_EQ(raw.Rows("SELECT USER_GEM, USER_GOLD, LAST_CLEAR_STAGE, MAXIMUM_CLEAR_STAGE FROM DBTablePlayerInfo"),
              (Rows{{"1547", "0", "0", "9"}}));
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableStageInfo"), "0");
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableSoldierInfo"), "0");
    EXPECT_EQ(raw.Rows("SELECT HERO_KIND, HERO_LEVEL, HERO_UI_POS_IDX, IS_RELIC_EXPLORE, IS_PROMOTION_EXPLORE, "
                       "IS_EMPLOYED FROM DBTableHeroInfo ORDER BY HERO_KIND"),
              (Rows{{"1", "1", "-1", "0", "0", "0"}, {"2", "3", "-1", "0", "0", "0"}}));
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableRelicInfo"), "1");
}

// This reset clears gold and stages as the normal one does, but soldiers stay and heroes keep
// their employment and a running exploration.
TEST_F(Reincarnation, HighClassKeepsHeroesAndSoldiers) {
    ASSERT_TRUE(LocalDBInfoManager::Instance().OnReinCarnation_HIGH_CLASS());
    EXPECT_EQ(PlayerRow().USER_GOLD, 0);
    EXPECT_EQ(PlayerRow().LAST_CLEAR_STAGE, 0);
    EXPECT_TRUE(LocalDBStageInfo::Instance().GetClearStageList().empty());
    EXPECT_EQ(Soldiers().GetDBSoldierInfoList(2).size(), 1u);
    EXPECT_TRUE(Heroes().GetHeroInfo(2)->IS_EMPLOYED);
    EXPECT_TRUE(Heroes().IsRelicExplore(2));
    ExpectKept();
    RawDb raw(DbFile());
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableStageInfo"), "0");
    EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableSoldierInfo"), "2");
    EXPECT_EQ(raw.One("SELECT USER_GOLD FROM DBTablePlayerInfo"), "0");
}

TEST_F(Reincarnation, AFailedResetChangesNothing) {
    struct Case {
        std::string name;
        std::function<void(fen::SqliteDatabase&)> fault;
    };
    // The faults strike at different points. The commit case fails after the statements have run,
    // and the other two fail a single statement, so whatever was already done has to be rolled
    // back in each.
    const Case cases[] = {
        {"commit", [](fen::SqliteDatabase& db) { db.FailNextCommits(1); }},
        {"hero write", [](fen::SqliteDatabase& db) { db.FailNextWrites(1, "DBTableHeroInfo"); }},
        {"soldier delete", [](fen::SqliteDatabase& db) { db.FailNextWrites(1, "DBTableSoldierInfo"); }},
    };
    // The cases can share one save because a failed reset must leave it just as it was; a leftover
    // from one case would show up in the next.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const DBTablePlayerInfo player = PlayerRow();
        const DBTableHeroInfo hero = *Heroes().GetHeroInfo(2);
        ScopedLogCapture capture;
        c.fault(Db());
        EXPECT_FALSE(LocalDBInfoManager::Instance().OnReinCarnation());
        Db().ClearFaults();
        EXPECT_TRUE(capture->Contains("ERROR, LocalDBInfoManager, OnReinCarnation() : "));
        EXPECT_EQ(PlayerRow(), player);
        // Still marked because of the 7 gems added in the setup. Clearing the mark after a failed
        // reset would lose them.
        EXPECT_TRUE(Player().IsDirty());
        EXPECT_EQ(*Heroes().GetHeroInfo(2), hero);
        EXPECT_EQ(LocalDBStageInfo::Instance().GetClearStageList().size(), 2u);
        EXPECT_EQ(Soldiers().GetDBSoldierInfoList(2).size(), 1u);
        RawDb raw(DbFile());
        EXPECT_EQ(raw.One("SELECT USER_GOLD FROM DBTablePlayerInfo"), "800");
        EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableStageInfo"), "2");
        EXPECT_EQ(raw.One("SELECT count(*) FROM DBTableSoldierInfo"), "2");
        EXPECT_EQ(raw.One("SELECT IS_EMPLOYED FROM DBTableHeroInfo WHERE HERO_KIND = 2"), "1");
    }
    EXPECT_FALSE(Db().IsInTransaction());
    // After three failures the same call works, so they left nothing behind that blocks a later
    // reset.
    EXPECT_TRUE(LocalDBInfoManager::Instance().OnReinCarnation());
}

// A failed flush is logged once until the row is written again; a reset or a restore writes it too, so the next
// failure is logged anew.
TEST_F(Reincarnation, AWholeRowWriteEndsTheSilenceAfterAFailedFlush) {
    struct Case {
        std::string name;
        std::function<bool()> write;
    };
    const Case cases[] = {
        {"reincarnation", [] { return LocalDBInfoManager::Instance().OnReinCarnation_HIGH_CLASS(); }},
        {"cloud restore",
         [] {
             CloudRestore restore;
             restore.maps = {1};
             return LocalDBInfoManager::Instance().ApplyCloudRestore(restore);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh capture for each case, so the counts below start from zero each time.
        ScopedLogCapture capture;
        Player().UpdateGold(1);
        // A loss is used because a gain would also try to report a score. It marks the honor row,
        // giving the flush two rows to write and so one fault for each.
        LocalDBHonorInfo::Instance().UpdateHonor(-1);
        Db().FailNextWrites(2);
        Flush();
        EXPECT_EQ(capture->Count("ERROR : "), 1u);
        EXPECT_EQ(capture->Count("ERROR, HONOR : "), 1u);
        // Writes the player row outside Flush(). Both calls must reset the player's logged-once
        // state, just as a successful flush does.
        ASSERT_TRUE(c.write());

        Player().UpdateGold(1);
        LocalDBHonorInfo::Instance().UpdateHonor(-1);
        Db().FailNextWrites(2);
        Flush();
        EXPECT_EQ(capture->Count("ERROR : "), 2u);
        // The restore writes the honor row too, so its next failure is logged again and the count
        // is 2. Reincarnation leaves honor alone, so its failure is still the same unbroken one
        // and stays silent at 1.
        EXPECT_EQ(capture->Count("ERROR, HONOR : "), c.name == "cloud restore" ? 2u : 1u);
        Db().ClearFaults();
        // A successful flush of both rows ends their silence, so the next case again sees its
        // first failures logged.
        Flush();
    }
}

}  // namespace
}  // namespace fen::test
