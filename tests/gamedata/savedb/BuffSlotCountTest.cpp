/*
 * Checks how the extra hero and soldier slots are summed from relics, the map and heroes, and how
 * the sums are cut to whole numbers. Each fixture loads small tables of its own and then opens the
 * save; the test changes the save through the managers and reads the sums back. The steps inside a
 * test build on each other, so a later expectation depends on what was added above it. The second
 * fixture covers rounding, where the order of adding decides the whole number.
 */
#include <gtest/gtest.h>

#include "SaveFixture.h"
#include "gamedata/GameUtil.h"
#include "gamedata/savedb/BuffSlotCount.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"

namespace fen::test {
namespace {

// Buffs 9 (heroes of the king), 10 (king's soldiers), 26 (heroes' soldiers) and 1 (attack) from relics, the map
// and the heroes on the field.
class BuffSlotCounts : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        LoadTables();
        ASSERT_TRUE(Load<TableBuff>(
            "Table_Buff",
            TableFile({Line({"9", "KING_HERO_PLUS", "c"}), Line({"10", "KING_SOLDIER_PLUS", "c"}),
                       Line({"26", "HERO_SOLDIER_PLUS", "c"}), Line({"1", "SOLDIER_ATTACK_PLUS_VALUE", "c"})})));
        // A relic's row is picked by its id and number of copies, so a second copy of relic 1
        // replaces 0.5 with 1.5 instead of adding to it. Kind 77 has no row in Table_Buff and must
        // not disturb the other sums.
        ASSERT_TRUE(
            Load<TableRelic>("Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, "9|0.5&26|1"}}),
                                                       RowWith(RelicCells("1", "2"), {{2, "9|1.5&26|1&1|30"}}),
                                                       RowWith(RelicCells("2", "1"), {{2, "9|0.75&10|2&77|5"}})})));
        ASSERT_TRUE(Load<TableMap>(
            "Table_Map", TableFile({RowWith(MapCells("1"), {{3, ""}}), RowWith(MapCells("2"), {{3, "9|1&10|1"}})})));
        // Column 23 holds the buffs; column 20 is the hero's own soldier count, to which the last
        // expectations add the bonus.
        ASSERT_TRUE(
            Load<TableHero>("Table_Hero", TableFile({RowWith(HeroCells("1", "1", "KING"), {{23, "10|2"}, {20, "4"}}),
                                                     RowWith(HeroCells("2", "1", "HERO"), {{23, "26|1"}, {20, "3"}}),
                                                     RowWith(HeroCells("2", "2", "HERO"), {{23, "26|2&9|1"}}),
                                                     RowWith(HeroCells("3", "1", "HERO"), {{23, "26|5"}})})));
        OpenAndLoad();
    }
};

TEST_F(BuffSlotCounts, SumsComeFromOwnedRelicsTheMapAndTheHeroesOnTheField) {
    // Nothing owned: only the king's own row counts, and he is not hired yet.
    EXPECT_EQ(BuffSlotCount::GetKingAddHeroBuffCount(), 0);
    EXPECT_EQ(GameUtil::GetTotalKingHeroCount(), 2);

    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));  // two copies: the row of count 2
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(2));
    LocalDBPlayerInfo::Instance().UpdateUserMapIdx(2);
    ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(1, 1), nullptr);
    ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(2, 2), nullptr);
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(2, 2));
    ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(3, 3), nullptr);  // not placed: counts nothing

    // 1.5 from two copies of relic 1 plus 0.75 from relic 2; counting the one-copy row as well
    // would give 2.75.
    EXPECT_FLOAT_EQ(BuffSlotCount::RelicBuffSum(BUFF_SORT::KING_HERO_PLUS), 2.25f);
    EXPECT_FLOAT_EQ(BuffSlotCount::MapBuffSum(BUFF_SORT::KING_HERO_PLUS), 1.0f);
    // Hero 2 carries 9|1 at level 2, but it stays out until UpdateUIPosIdx puts him on the field.
    EXPECT_FLOAT_EQ(BuffSlotCount::HeroBuffSum(BUFF_SORT::KING_HERO_PLUS), 0.0f);
    // Each source is cut to a whole number before they are added: 2 + 1 + 0.
    EXPECT_EQ(BuffSlotCount::GetKingAddHeroBuffCount(), 3);
    EXPECT_EQ(GameUtil::GetTotalKingHeroCount(), 5);

    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(2, 0, true));
    EXPECT_EQ(BuffSlotCount::GetKingAddHeroBuffCount(), 4);
    EXPECT_EQ(BuffSlotCount::GetKingAddSolBuffCount(), 2 + 1 + 2);
    // Relic 1 gives 1, the map has no kind 26 and hero 2 gives 2; the 5 of hero 3 stays out.
    EXPECT_EQ(BuffSlotCount::GetHeroAddSolBuffCount(), 1 + 0 + 2);

    EXPECT_EQ(GameUtil::GetTotalHeroSoldierCount(nullptr), 0);
    EXPECT_EQ(GameUtil::GetTotalHeroSoldierCount(TableHeroManager::Instance().GetHeroData(1, 1)), 4 + 5);
    // The level 1 row passed in supplies only the base of 3; the bonus still comes from the saved
    // hero at level 2.
    EXPECT_EQ(GameUtil::GetTotalHeroSoldierCount(TableHeroManager::Instance().GetHeroData(2, 1)), 3 + 3);
}

// Kind 10 in two relic rows, {0.1} and {0.1, 2.8}: one running sum reaches 3.0 (three soldiers) where per-row
// sums give 0.1 + 2.8999999 = 2.9999998 (two).
class BuffSlotRunningSum : public SaveTest {
  protected:
    void SetUp() override {
        SaveTest::SetUp();
        LoadTables();
        // Two kinds share one sort, so the sum has to match on the sort and not on a single kind.
        ASSERT_TRUE(Load<TableBuff>(
            "Table_Buff", TableFile({Line({"10", "KING_SOLDIER_PLUS", "c"}), Line({"11", "KING_SOLDIER_PLUS", "c"})})));
        ASSERT_TRUE(
            Load<TableRelic>("Table_Relic", TableFile({RowWith(RelicCells("1", "1"), {{2, "10|0.1"}}),
                                                       RowWith(RelicCells("2", "1"), {{2, "11|0.1&10|2.8"}})})));
        OpenAndLoad();
    }
};

TEST_F(BuffSlotRunningSum, OneSumRunsAcrossTheRowsBeforeItIsCut) {
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));
    ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(2));
    // Compared exactly, because EXPECT_FLOAT_EQ allows a few units in the last place and would
    // accept 2.9999998.
    EXPECT_EQ(BuffSlotCount::RelicBuffSum(BUFF_SORT::KING_SOLDIER_PLUS), 3.0f);
    EXPECT_EQ(BuffSlotCount::GetKingAddSolBuffCount(), 3);
}

}  // namespace
}  // namespace fen::test
