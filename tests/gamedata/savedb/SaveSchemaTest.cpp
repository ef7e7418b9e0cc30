/*
 * These tests pin down the save database from two sides: what the LocalDB managers hold in memory
 * and what a RawDb reads from the same file. OpenAndLoad() fills the managers, a test then changes
 * either the managers or the file, and the two are compared. The managers are singletons, so a
 * change made through Instance() stays in memory until Restart() loads the file again. Changes
 * made through a manager are followed by LocalDBInfoManager's Update() before the file is read
 * back.
 */
#include <gtest/gtest.h>

#include "SaveFixture.h"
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

using SaveSchema = SaveTest;

// name, type (SQLite spells the plain integer type in capitals), not null, default, primary key
using ColumnInfo = std::vector<std::string>;

TEST_F(SaveSchema, NineTablesColumnByColumn) {
    LoadTables();
    OpenAndLoad();
    struct Table {
        std::string name;
        std::vector<ColumnInfo> columns;
    };
    // Names, types and defaults are compared as exact text and in order, so spellings such as
    // TREASURE_STOARGE_ACCUM_TIME and CLAER_STAR are part of the stored format: changing one here
    // or in the schema alone fails the test. "NULL" in the fourth place means the column has no
    // default.
    const Table tables[] = {
        {"DBTablePlayerInfo",
         {{"USER_PRIMARY_KEY", "INTEGER", "1", "NULL", "1"},
          {"USER_GEM", "bigint", "0", "NULL", "0"},
          {"USER_GOLD", "bigint", "0", "NULL", "0"},
          {"LAST_CLEAR_STAGE", "INTEGER", "0", "NULL", "0"},
          {"TREASURE_STORAGE_LEVEL", "INTEGER", "0", "1", "0"},
          {"TREASURE_STORAGE_ACCUM_GEM", "bigint", "0", "0", "0"},
          {"TREASURE_STOARGE_ACCUM_TIME", "bigint", "0", "NULL", "0"},
          {"USER_MAP_IDX", "INTEGER", "0", "1", "0"},
          {"IS_SHOW_TUTORIAL", "INTEGER", "0", "NULL", "0"},
          {"MAXIMUM_CLEAR_STAGE", "INTEGER", "0", "NULL", "0"},
          {"IS_PLAY_ADVERTISE", "INTEGER", "0", "1", "0"}}},
        {"DBTableHonorInfo",
         {{"USER_PRIMARY_KEY", "INTEGER", "1", "NULL", "1"},
          {"USER_HONOR", "bigint", "0", "NULL", "0"},
          {"USER_ACCUM_HONOR", "bigint", "0", "NULL", "0"}}},
        {"DBTableHeroInfo",
         {{"HERO_UNIQUE_ID", "varchar(140)", "1", "NULL", "1"},
          {"MILITARY_ID", "bigint", "0", "NULL", "0"},
          {"HERO_KIND", "bigint", "0", "NULL", "0"},
          {"HERO_LEVEL", "INTEGER", "0", "NULL", "0"},
          {"HERO_UI_POS_IDX", "INTEGER", "0", "NULL", "0"},
          {"IS_RELIC_EXPLORE", "INTEGER", "0", "NULL", "0"},
          {"RELIC_EXPLORE_REMAIN_COUNT", "INTEGER", "0", "NULL", "0"},
          {"IS_PROMOTION_EXPLORE", "INTEGER", "0", "NULL", "0"},
          {"PROMOTION_EXPLORE_REMAIN_COUNT", "INTEGER", "0", "NULL", "0"},
          {"IS_EMPLOYED", "INTEGER", "0", "NULL", "0"}}},
        {"DBTableSoldierInfo",
         {{"SOLDIER_UNIQUE_ID", "varchar(140)", "1", "NULL", "1"},
          {"MILITARY_ID", "bigint", "0", "NULL", "0"},
          {"MILITARY_POS_IDX", "INTEGER", "0", "NULL", "0"},
          {"SOL_KIND", "bigint", "0", "NULL", "0"},
          {"MILITARY_BATTLE_POS_IDX", "INTEGER", "0", "1", "0"}}},
        {"DBTableStageInfo",
         {{"CLEAR_STAGE_ID", "INTEGER", "1", "NULL", "1"}, {"CLAER_STAR", "INTEGER", "0", "NULL", "0"}}},
        {"DBTableStagePageRewardInfo",
         {{"STAGE_PAGE_ID", "INTEGER", "1", "NULL", "1"}, {"PAGE_REWARD_GET", "INTEGER", "0", "NULL", "0"}}},
        {"DBTableRelicInfo", {{"RELIC_ID", "INTEGER", "1", "NULL", "1"}, {"RELIC_COUNT", "INTEGER", "0", "NULL", "0"}}},
        {"DBTableUserMapInfo", {{"OWN_MAP_ID", "INTEGER", "1", "NULL", "1"}}},
        {"DBTableKingBuffInfo",
         {{"BUFF_ID", "INTEGER", "1", "NULL", "1"}, {"BUFF_LEVEL", "INTEGER", "0", "NULL", "0"}}},
    };
    RawDb raw(DbFile());
    for (const Table& table : tables) {
        std::vector<ColumnInfo> actual;
        // table_info yields cid, name, type, notnull, dflt_value and pk. Cell 0, the cid, is
        // skipped because the order of the vector already checks the position.
        for (const auto& row : raw.Rows("PRAGMA table_info(\"" + table.name + "\")")) {
            actual.push_back({row[1], row[2], row[3], row[4], row[5]});
        }
        // A non-fatal check, so one differing table doesn't hide the others; the streamed name
        // tells which one failed.
        EXPECT_EQ(actual, table.columns) << table.name;
    }
    // The loop only visits expected tables, so this count is what catches an additional one.
    EXPECT_EQ(raw.One("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "9");
    // SQLite creates its own index for a varchar primary key, as in the hero and soldier tables,
    // and stores it with a NULL sql. The filter leaves only indexes made by an explicit CREATE
    // INDEX.
    EXPECT_EQ(raw.One("SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL"), "0");
}

TEST_F(SaveSchema, ANewSaveStartsWithTheStartValues) {
    LoadTables();
    // Has to start before the load, because the messages counted below are written during it.
    ScopedLogCapture capture;
    OpenAndLoad();
    // One message for each of the two single-row tables, player and honor. It speaks of the row
    // rather than the table: AMissingSingleRowIsStoredAgain gets it for a table that exists but is
    // empty.
    EXPECT_EQ(capture->Count("Table Exist : False, Column Count : 0"), 2u);

    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    ASSERT_NE(player, nullptr);
    // Fields left unset here must equal the loaded ones too; the raw row checked further down
    // shows them all as 0.
    DBTablePlayerInfo expected;
    expected.USER_PRIMARY_KEY = 1;
    expected.USER_GEM = 1500;
    expected.TREASURE_STORAGE_LEVEL = 1;
    expected.USER_MAP_IDX = 1;
    expected.IS_SHOW_TUTORIAL = true;
    expected.IS_PLAY_ADVERTISE = true;
    EXPECT_EQ(*player, expected);
    const DBTableHonorInfo* honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO();
    ASSERT_NE(honor, nullptr);
    // The outer parentheses keep the preprocessor from splitting the braced list at its commas.
    EXPECT_EQ(*honor, (DBTableHonorInfo{1, 400, 0}));
    EXPECT_TRUE(LocalDBUserMapManager::Instance().IsOwnMap(1));
    // Together with the check above, this shows that map 1, the one USER_MAP_IDX selects, is the
    // only map owned.
    EXPECT_EQ(LocalDBUserMapManager::Instance().GetOwnMapList().size(), 1u);
    EXPECT_FALSE(LocalDBHeroManager::Instance().IsHeroExist());
    EXPECT_TRUE(capture->Has("InitMilitary IsHeroExist"));
    EXPECT_TRUE(LocalDBStageInfo::Instance().GetClearStageList().empty());
    EXPECT_TRUE(LocalDBRelicManager::Instance().GetRelicInfoList().empty());
    EXPECT_TRUE(LocalDBKingBuffManager::Instance().GetKingBuffList().empty());

    // The start values must already be in the file, although the test has not called Update()
    // since loading.
    RawDb raw(DbFile());
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTablePlayerInfo"),
              (std::vector<std::vector<std::string>>{{"1", "1500", "0", "0", "1", "0", "0", "1", "1", "0", "1"}}));
    EXPECT_EQ(raw.Rows("SELECT * FROM DBTableHonorInfo"), (std::vector<std::vector<std::string>>{{"1", "400", "0"}}));
    EXPECT_EQ(raw.One("SELECT group_concat(OWN_MAP_ID) FROM DBTableUserMapInfo"), "1");

    // Drops the messages of the first load, so the count below covers only the restart.
    capture->Clear();
    Restart();
    EXPECT_EQ(capture->Count("Table Exist : True, Column Count : 1"), 2u);
    // A second load must find the stored row and not insert another beside it.
    EXPECT_EQ(RawDb(DbFile()).One("SELECT count(*) FROM DBTablePlayerInfo"), "1");
}

TEST_F(SaveSchema, AnOldTableGetsItsMissingColumnsWithTheirDefaults) {
    {
        // Scoped so that this connection is gone before the managers open the file.
        RawDb raw(DbFile());
        // Holds the first 4 of the 11 player columns; the load has to add the other 7 without
        // touching the stored row.
        raw.Exec(
            "CREATE TABLE DBTablePlayerInfo (USER_PRIMARY_KEY integer primary key not null, USER_GEM bigint, "
            "USER_GOLD bigint, LAST_CLEAR_STAGE integer)");
        raw.Exec("INSERT INTO DBTablePlayerInfo VALUES (1, 777, 55, 4)");
        // Lacks only MILITARY_BATTLE_POS_IDX, whose default is 1.
        raw.Exec(
            "CREATE TABLE DBTableSoldierInfo (SOLDIER_UNIQUE_ID varchar(140) primary key not null, MILITARY_ID bigint, "
            "MILITARY_POS_IDX integer, SOL_KIND bigint)");
        raw.Exec("INSERT INTO DBTableSoldierInfo VALUES ('s-1', 1, 0, 3)");
    }
    LoadTables();
    OpenAndLoad();
    const DBTablePlayerInfo* player = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->USER_GEM, 777);
    EXPECT_EQ(player->USER_GOLD, 55);
    EXPECT_EQ(player->LAST_CLEAR_STAGE, 4);
    // The old row takes the declared default of each added column: 1 here, 0 for the accumulated
    // gem, 1 for the map and 1 for the advertise flag.
    EXPECT_EQ(player->TREASURE_STORAGE_LEVEL, 1);
    EXPECT_EQ(player->TREASURE_STORAGE_ACCUM_GEM, 0);
    EXPECT_EQ(player->TREASURE_STOARGE_ACCUM_TIME, 0);
    EXPECT_EQ(player->USER_MAP_IDX, 1);
    // Added without a default, so the old row has NULL there, which reads as false. A new save
    // starts with true instead, so upgraded and new saves differ in this field.
    EXPECT_FALSE(player->IS_SHOW_TUTORIAL);
    EXPECT_EQ(player->MAXIMUM_CLEAR_STAGE, 0);
    EXPECT_TRUE(player->IS_PLAY_ADVERTISE);
    const DBTableSoldierInfo* soldier = LocalDBSoldierManager::Instance().GetDBSoldierInfo("s-1");
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->MILITARY_BATTLE_POS_IDX, 1);
    // 4 old columns plus 7 added ones.
    EXPECT_EQ(RawDb(DbFile()).One("SELECT count(*) FROM pragma_table_info('DBTablePlayerInfo')"), "11");
}

TEST_F(SaveSchema, AMissingSingleRowIsStoredAgain) {
    LoadTables();
    OpenAndLoad();
    // The argument is an amount to add, not a new total: 1500 + 100 gives the 1600 expected below.
    LocalDBPlayerInfo::Instance().UpdateGem(100);
    LocalDBInfoManager::Instance().Update();
    // Removes the rows behind the managers' backs; their copies in memory stay as they were.
    RawDb(DbFile()).Exec("DELETE FROM DBTablePlayerInfo");
    RawDb(DbFile()).Exec("DELETE FROM DBTableHonorInfo");

    // A write finds the row gone and stores it again.
    LocalDBPlayerInfo::Instance().UpdateGold(5);
    // Only the player changed, so the honor row stays missing, which the second half of the test
    // relies on.
    LocalDBInfoManager::Instance().Update();
    // Gem comes back along with gold, so the whole row is rebuilt from memory and not just the
    // field that changed.
    EXPECT_EQ(RawDb(DbFile()).Rows("SELECT USER_GEM, USER_GOLD FROM DBTablePlayerInfo"),
              (std::vector<std::vector<std::string>>{{"1600", "5"}}));

    // A load that finds no honor row starts it afresh.
    ScopedLogCapture capture;
    Restart();
    // Once, not twice: the player row was stored again above, so only honor is missing.
    EXPECT_EQ(capture->Count("Table Exist : False, Column Count : 0"), 1u);
    ASSERT_NE(LocalDBHonorInfo::Instance().DB_HONOR_INFO(), nullptr);
    EXPECT_EQ(LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR, 400);
}

TEST_F(SaveSchema, DroppingTheTablesLeavesMemoryAlone) {
    LoadTables();
    OpenAndLoad();
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(3));
    // Removes the tables from the file only; the checks below find the relic count and the player
    // still in memory.
    LocalDBInfoManager::Instance().DropTable();
    EXPECT_EQ(RawDb(DbFile()).One("SELECT count(*) FROM sqlite_master WHERE type = 'table'"), "0");
    EXPECT_EQ(LocalDBRelicManager::Instance().GetRelicCount(3), 1);
    EXPECT_NE(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(), nullptr);
}

// Leaves out OpenAndLoad() on purpose, so the managers are used before any load has filled them.
TEST_F(SaveSchema, LoadingWithoutAnOpenDatabaseFails) {
    ScopedLogCapture capture;
    EXPECT_FALSE(LocalDBInfoManager::Instance().LoadLocalDBInfo());
    EXPECT_EQ(LocalDBInfoManager::Instance().LastError(), "the save database is not open");
    EXPECT_TRUE(capture->Has("ERROR, LocalDBInfoManager, LoadLocalDBInfo() : the save database is not open"));
    LocalDBPlayerInfo::Instance().UpdateGem(5);  // nothing to change, nothing breaks
    LocalDBInfoManager::Instance().Update();
    // The pointer stays null until a load has succeeded, so callers have to check it.
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO(), nullptr);
}

}  // namespace
}  // namespace fen::test
