/*
 * Loads small hand-written tables as text into the singleton table managers and checks what their
 * lookups, lists and draws give back. Apart from the container test at the top, a test first calls
 * Load with a row type, a table name and the file text, and then queries the matching manager
 * through Instance(). Log messages are part of the contract: a capture opened before Load sees the
 * messages of loading, while one opened or cleared afterwards sees just those of the lookups. The
 * fixture aliases all stand for TableTest and serve to group the tests by name. Relic draws become
 * repeatable by swapping the current random source for a scripted one before the draw.
 */
#include <gtest/gtest.h>

#include "TableFixture.h"
#include "framework/Language/LanguageManager.h"
#include "gamedata/tables/KeyedRows.h"
#include "gamedata/tables/SystemConstantTableManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableEnemyMilitaryManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableShopManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "gamedata/tables/TableStageSpawnManager.h"
#include "gamedata/tables/TableTutorialManager.h"
#include "gamedata/tables/TextTableManager.h"

namespace fen::test {
namespace {

using TextTable = TableTest;
using SystemConstantTable = TableTest;
using UnitTables = TableTest;
using StageTables = TableTest;
using RelicTable = TableTest;
using OwnedTables = TableTest;

// Keys that crowd the same slots (equal low bits, negative, far apart) are all found again, in file order.
TEST(KeyedRowsTest, ManyCrowdedKeysAreFoundAndWalkedInInsertionOrder) {
    KeyedRows<std::int64_t, int> rows;
    std::vector<std::int64_t> keys;
    for (std::int64_t i = 0; i < 3000; ++i) {
        // The low 32 bits hold just i % 7, so 3000 keys share seven low words, while the high part
        // keeps them distinct and makes multiples of 3 negative. For example, i = 3 gives -3 *
        // 2^32 + 3 and i = 4 gives 4 * 2^32 + 4.
        keys.push_back((i % 3 == 0 ? -i : i) * (std::int64_t{1} << 32) + (i % 7));
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_TRUE(rows.TryAdd(keys[i], static_cast<int>(i)));
    }
    // A refused add must leave the stored value alone: the lookup loop below still expects 17, not
    // -1, under this key.
    EXPECT_FALSE(rows.TryAdd(keys[17], -1));
    ASSERT_EQ(rows.Count(), keys.size());
    std::size_t at = 0;
    for (const auto& [key, value] : rows) {
        ASSERT_EQ(key, keys[at]);
        ASSERT_EQ(value, static_cast<int>(at));
        ++at;
    }
    for (std::size_t i = 0; i < keys.size(); ++i) {
        ASSERT_NE(rows.Find(keys[i]), nullptr) << keys[i];
        EXPECT_EQ(*rows.Find(keys[i]), static_cast<int>(i));
    }
    // 5 has the same low bits as stored keys such as 5 * 2^32 + 5, so a lookup that compared only
    // part of the key would wrongly find it.
    EXPECT_FALSE(rows.Contains(5));
    // A container that never held a row must answer a lookup with null, even for key 0, which an
    // empty slot could be mistaken for.
    const KeyedRows<std::int32_t, int> none;
    EXPECT_EQ(none.Find(0), nullptr);
}

TEST_F(TextTable, TextsFollowTheLanguageAndTurnEscapesIntoBreaks) {
    // The doubled backslashes put a literal backslash and letter into the table text, as a real
    // file would hold them. The cell after the id is the Korean text and the next one the English
    // text.
    ASSERT_TRUE(Load<TableText>("Table_Text", TableFile({Line({"7", "가\\n나", "a{\\r\\n}b\\nc{\\t}d"})})));
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("kor"));
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(7), "가\n나");
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("eng"));
    // The braces vanish, and \r and \n become real control characters, but \t is not converted:
    // {\t} comes out as a backslash followed by t.
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(7), "a\r\nb\nc\\td");
    // Language codes are case-sensitive when a text is picked. ChangeLang accepts "Eng" and
    // returns true, yet the lookup then matches no column and gives an empty string.
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("Eng"));
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(7), "");
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("eng"));
    // Opened after the load so that it records the lookups alone. An unknown id, negative or just
    // past the last row, gives an empty string and stays silent.
    ScopedLogCapture capture;
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(-1), "");
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(8), "");
    EXPECT_TRUE(capture->Records().empty());
}

TEST_F(TextTable, EveryBreakOfALongTextIsTurnedAndOtherBackslashesStay) {
    // The English cell of row 1 holds the hard cases: two backslashes before an n, a backslash
    // before another letter, and a lone backslash at the very end, where no character follows to
    // be examined.
    ASSERT_TRUE(Load<TableText>("Table_Text", TableFile({Line({"1", "\\n\\n", "a\\\\nb\\xc\\n\\"}),
                                                         Line({"2", "\\", "one\\ntwo\\nthree and more\\n"})})));
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("kor"));
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(1), "\n\n");
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(2), "\\");
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("eng"));
    // Of the two backslashes before n, the first stays and the second joins the n to form the
    // break. A doubled backslash is therefore not an escape for a single one.
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(1), "a\\\nb\\xc\n\\");
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(2), "one\ntwo\nthree and more\n");
}

TEST_F(TextTable, RepeatedIdKeepsTheFirstRow) {
    // Must exist before Load, because the duplicate is reported while the rows are being read, not
    // when the text is looked up.
    ScopedLogCapture capture;
    ASSERT_TRUE(Load<TableText>("Table_Text", TableFile({Line({"7", "a", "first"}), Line({"7", "b", "second"})})));
    ASSERT_TRUE(LanguageManager::Instance().ChangeLang("eng"));
    EXPECT_EQ(TextTableManager::Instance().GetTextByIndex(7), "first");
    EXPECT_TRUE(capture->Has("ERROR, TextTableManager, SetData(), Duplicated Key : 7"));
}

TEST_F(SystemConstantTable, ConstantsComeByRowPosition) {
    ASSERT_TRUE(Load<TableSystemConstant>(
        "Table_SystemConstant",
        TableFile({Line({"x", "u-and"}), Line({"x", "u-ios"}), "// not a row\n", Line({"x", "https://review"}),
                   Line({"x", "r-ios"}), Line({"anything", "3"}), Line({"x", "ignored"})})));
    const auto& constants = SystemConstantTableManager::Instance();
    EXPECT_EQ(constants.UPDATE_APP_ANDROID, "u-and");
    EXPECT_EQ(constants.UPDATE_APP_IOS, "u-ios");
    EXPECT_EQ(constants.REVIEW_APP_ANDROID, "https://review");
    EXPECT_EQ(constants.REVIEW_APP_IOS, "r-ios");
    EXPECT_EQ(constants.KING_BASE_HERO_COUNT, 3);
}

TEST_F(SystemConstantTable, FewerRowsLeaveTheStartValues) {
    // Two rows fill only the two UPDATE_APP values. Since the manager is a singleton, the empty
    // string and the 0 below also require that nothing from an earlier test's load is left in it.
    ASSERT_TRUE(Load<TableSystemConstant>("Table_SystemConstant", TableFile({Line({"x", "a"}), Line({"x", "b"})})));
    EXPECT_EQ(SystemConstantTableManager::Instance().REVIEW_APP_ANDROID, "");
    EXPECT_EQ(SystemConstantTableManager::Instance().KING_BASE_HERO_COUNT, 0);
}

TEST_F(TextTable, HelpPagesCountAndMissingPageIsNull) {
    std::string text = "[Table]\n";
    for (int page = 1; page <= 6; ++page) {
        text += Line({std::to_string(page), "King", "Icon", "64", "32", "1", "2"});
    }
    // Repeats page 3 with other values. The count must stay 6, and page 3 must keep "King" rather
    // than "Again".
    text += Line({"3", "Again", "Icon", "1", "1", "1", "1"});
    ScopedLogCapture capture;
    ASSERT_TRUE(Load<TableTutorial>("Table_Tutorial", text));
    EXPECT_EQ(TableTutorialManager::Instance().GetMaxCount(), 6);
    EXPECT_EQ(TableTutorialManager::Instance().GetData(7), nullptr);
    EXPECT_EQ(TableTutorialManager::Instance().GetData(3)->strKingSpriteName, "King");
    EXPECT_EQ(TableTutorialManager::Instance().GetData(2)->iIconSizeY, 32);
    EXPECT_TRUE(capture->Has("ERROR, TableTutorialData, data already exist. : 3"));
}

TEST_F(UnitTables, HeroLookupsAndLists) {
    // The first two cells are the lookup keys, kind first. RowWith replaces single cells by index:
    // cell 5 is a list split at "|", and cell 13 feeds bSearchMove. Kind 2 starts with a KING row
    // and has its HERO row second, which separates the two list methods checked further down.
    ASSERT_TRUE(Load<TableHero>(
        "Table_Hero",
        TableFile({RowWith(HeroCells("1", "1", "KING"), {{5, "1|2|5"}}), RowWith(HeroCells("1", "2", "KING"), {}),
                   RowWith(HeroCells("3", "2", "HERO"), {{13, "0"}}), RowWith(HeroCells("3", "1", "HERO"), {}),
                   RowWith(HeroCells("2", "1", "KING"), {}), RowWith(HeroCells("2", "2", "HERO"), {{13, ""}})})));
    auto& heroes = TableHeroManager::Instance();
    ScopedLogCapture capture;
    // Kind 1 exists without a 99, and kind 9 does not exist at all. Both misses give null without
    // logging, so callers have to check the pointer themselves.
    EXPECT_EQ(heroes.GetHeroData(1, 99), nullptr);
    EXPECT_EQ(heroes.GetHeroData(9, 1), nullptr);
    EXPECT_TRUE(capture->Records().empty());

    const TableHeroData* king = heroes.GetHeroData(1, 1);
    ASSERT_NE(king, nullptr);
    EXPECT_EQ(king->iMilitarySolTypeList, (std::vector<std::int32_t>{1, 2, 5}));
    EXPECT_EQ(king->eHeroType, HERO_TYPE::KING);
    EXPECT_EQ(king->sortType, DEFENDER_SORT::HERO_NAILLIA);
    EXPECT_EQ(king->eSOUND_WALK, SOUND_EFFECT_SORT::WALK_INFANTRY);
    EXPECT_TRUE(king->bSearchMove);
    // Cell 13 turns the flag off both as "0" and as an empty cell; the king's row, which leaves
    // that cell as HeroCells fills it, has the flag on.
    EXPECT_FALSE(heroes.GetHeroData(3, 2)->bSearchMove);
    EXPECT_FALSE(heroes.GetHeroData(2, 2)->bSearchMove);
    EXPECT_EQ(king->buffDic.Count(), 1);
    EXPECT_EQ(king->strLimitHeroComment, "Spr+1+2");

    // First HERO row per kind, kinds in file order; the king's kind gives none.
    const auto heroList = heroes.GetHeroDataList();
    ASSERT_EQ(heroList.size(), 2u);
    EXPECT_EQ(heroList[0], heroes.GetHeroData(3, 2));
    EXPECT_EQ(heroList[1], heroes.GetHeroData(2, 2));
    // This list takes the first row of each kind whatever its type, so kind 2 is represented by
    // its KING row (2, 1) here but by (2, 2) in the hero list. The comparisons are by pointer:
    // lists and lookups must hand out the same row objects.
    const auto all = heroes.GetDataList();
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0], king);
    EXPECT_EQ(all[1], heroes.GetHeroData(3, 2));
    EXPECT_EQ(all[2], heroes.GetHeroData(2, 1));
    EXPECT_EQ(heroes.GetHeroTotalCount(), 3);
}

TEST_F(UnitTables, SoldierLookupsLogMissingKindsAsThePartsSay) {
    ScopedLogCapture capture;
    // Both rows have kind 3 and differ in cell 17. The first must win, so the gold below is 250,
    // not 999, and the duplicate is reported exactly once.
    ASSERT_TRUE(Load<TableSoldier>("Table_Soldier", TableFile({RowWith(SoldierCells("3"), {{17, "250"}}),
                                                               RowWith(SoldierCells("3"), {{17, "999"}})})));
    EXPECT_EQ(capture->Count("ERROR, TableSoldierManager, SetData(), Duplicated Key : 3"), 1u);
    const TableSoldierData* soldier = TableSoldierManager::Instance().GetSoldierData(3);
    ASSERT_NE(soldier, nullptr);
    EXPECT_EQ(soldier->i64EmployGold, 250);
    EXPECT_EQ(soldier->eSOUND_ATTACKED, SOUND_EFFECT_SORT::ATTACKED_INFANTRY);
    EXPECT_EQ(soldier->eSOUND_ATTACK_BLOCKED, SOUND_EFFECT_SORT::BLOCK_INFANTRY);

    // Drops the duplicate-key message from loading, so that the next check concerns the failed
    // lookup alone.
    capture->Clear();
    EXPECT_EQ(TableSoldierManager::Instance().GetSoldierData(4), nullptr);
    EXPECT_TRUE(capture->Has("ERROR, GetSoldierData(), i64Kind is null : 4"));

    ASSERT_TRUE(Load<TableSoldierEnemy>("Table_SoldierEnemy", TableFile({RowWith(EnemyCells("1001"), {})})));
    capture->Clear();
    // Unlike the soldier manager, the enemy manager stays silent on an unknown kind, so null is
    // the only sign of a miss.
    EXPECT_EQ(TableSoldierEnemyManager::Instance().GetSoldierData(1002), nullptr);
    EXPECT_TRUE(capture->Records().empty());
    const TableSoldierEnemyData* enemy = TableSoldierEnemyManager::Instance().GetSoldierData(1001);
    ASSERT_NE(enemy, nullptr);
    EXPECT_EQ(enemy->strArrowPrefabPath, "Arrow_A");
    EXPECT_EQ(enemy->sortType, ENEMY_SORT::INFANTRY);
    EXPECT_EQ(enemy->eSOUND_ATTACK_BLOCKED, SOUND_EFFECT_SORT::BLOCK_SEPAR);
}

TEST_F(UnitTables, EnemyMilitaryFillsTwelveSpots) {
    ASSERT_TRUE(Load<TableEnemyMilitary>(
        "Table_EnemyMilitary",
        TableFile({Line({"5001", "c", "1001", "7", "0", "7", "0", "0", "0", "0", "0", "0", "0", "0", "-1"})})));
    const EnemyMilitaryData* military = TableEnemyMilitaryManager::Instance().GetMilitaryData(5001);
    ASSERT_NE(military, nullptr);
    EXPECT_EQ(military->i64CommanderID, 1001);
    // All twelve cells after the commander are kept as they stand. Zeros, the repeated 7 and the
    // -1 are neither skipped nor merged, so an index in the vector is still the position of the
    // spot in the row.
    EXPECT_EQ(military->i64ArrSolID, (std::vector<std::int64_t>{7, 0, 7, 0, 0, 0, 0, 0, 0, 0, 0, -1}));
    ScopedLogCapture capture;
    EXPECT_EQ(TableEnemyMilitaryManager::Instance().GetMilitaryData(5002), nullptr);
    EXPECT_TRUE(capture->Has("ERROR, GetSoldierData(), i64MilitaryID is null : 5002"));
}

TEST_F(StageTables, SpawnRowsGroupByStageInFileOrder) {
    ScopedLogCapture capture;
    // Stage 1's rows are split by a row of stage 2 to show that grouping does not need
    // neighbouring rows. Stage 5 repeats military 20 three times: the repeats are logged but still
    // stored, hence the size of 3.
    ASSERT_TRUE(Load<TableStageSpawn>(
        "Table_StageSpawn",
        TableFile({Line({"1", "a", "1.5", "11", "0.1", "Ship"}), Line({"2", "b", "2", "12", "0.1", "Ship"}),
                   Line({"1", "c", "3", "13", "0.1", "Ship"}), Line({"5", "d", "1", "20", "0.1", "Ship"}),
                   Line({"5", "e", "1", "20", "0.1", "Ship"}), Line({"5", "f", "1", "20", "0.1", "Ship"})})));
    auto& spawns = TableStageSpawnManager::Instance();
    const auto* stage1 = spawns.GetStageSpawnData(1);
    ASSERT_NE(stage1, nullptr);
    ASSERT_EQ(stage1->size(), 2u);
    EXPECT_EQ((*stage1)[0]->strComment, "a");
    EXPECT_EQ((*stage1)[1]->strComment, "c");
    EXPECT_EQ(spawns.GetStageSpawnData(2)->size(), 1u);
    EXPECT_EQ(spawns.GetStageSpawnData(5)->size(), 3u);
    // The second repeat logs once, the third twice.
    EXPECT_EQ(capture->Count("ERROR, Same Military ID Exist. Stage : 5, MilitaryID : 20"), 3u);
    // Stages 3 and 4 have no rows, yet the answer is 5, so it is a stage id and not the number of
    // stages, which would be 3.
    EXPECT_EQ(spawns.GetPlayPossibleLastStage(), 5);

    capture->Clear();
    EXPECT_EQ(spawns.GetStageSpawnData(3), nullptr);
    EXPECT_TRUE(capture->Has("ERROR, GetStageSpawnData(), i64StageID is null : 3"));
}

TEST_F(StageTables, LastPlayableStageOfEmptyTable) {
    ASSERT_TRUE(Load<TableStageSpawn>("Table_StageSpawn", TableFile({})));
    // With no rows there is no last stage, and -1 says so. Callers must test for it before using
    // the result as a stage id.
    EXPECT_EQ(TableStageSpawnManager::Instance().GetPlayPossibleLastStage(), -1);
}

TEST_F(StageTables, RewardLookupsAndPages) {
    ScopedLogCapture capture;
    // The first cell is the stage and the second its UI page. The last row repeats stage 2 but
    // names page 9, so a loader that filed a rejected row under its page would show up there.
    ASSERT_TRUE(Load<TableStageReward>("Table_StageReward",
                                       TableFile({Line({"2", "1", "10", "21", "30", "2", "100", "3001", "0", "0"}),
                                                  Line({"1", "1", "10", "20", "30", "2", "100", "3001", "0", "0"}),
                                                  Line({"16", "2", "10", "20", "30", "2", "100", "3002", "0", "0"}),
                                                  Line({"2", "9", "0", "0", "0", "0", "0", "0", "0", "0"})})));
    auto& rewards = TableStageRewardManager::Instance();
    EXPECT_TRUE(capture->Has("ERROR, TableStageRewardManager, SetData() data already Exist : 2"));
    const auto page1 = rewards.GetStageDataListByUIPage(1);
    ASSERT_EQ(page1.size(), 2u);
    // Within a page the rows keep file order and are not sorted by stage, so stage 2 comes before
    // stage 1.
    EXPECT_EQ(page1[0]->iStageID, 2);
    EXPECT_EQ(page1[1]->iStageID, 1);
    EXPECT_EQ(page1[0]->i64RewardGold_Star_2, 21);
    // Page 9 appears only in the rejected duplicate, so it must be empty. An unknown page gives an
    // empty list, whereas an unknown stage gives null and a log message.
    EXPECT_TRUE(rewards.GetStageDataListByUIPage(9).empty());
    EXPECT_EQ(rewards.GetStageRewardData(16)->i32StageTitleIdx, 3002);
    capture->Clear();
    EXPECT_EQ(rewards.GetStageRewardData(3), nullptr);
    EXPECT_TRUE(capture->Has("ERROR, GetStageRewardData(), i64StageID is null : 3"));
}

// Star-1 relics A, B, C with UI orders 1, 2, 3 and weights 50, 30, 20; C is listed first in the file.
class RelicDraw : public TableTest {
  protected:
    // The ratios go into cell 7 of the star-1 rows. Relic 30 also gets a star-2 row of weight 0,
    // and its rows come first in the file, so a draw that walked file order instead of UI order
    // would pick the wrong relic. The method returns void because ASSERT_TRUE can only be used in
    // such a function.
    void LoadRelics(const std::string& ratioA, const std::string& ratioB, const std::string& ratioC) {
        ASSERT_TRUE(Load<TableRelic>(
            "Table_Relic", TableFile({RowWith(RelicCells("30", "1"), {{7, ratioC}, {9, "3"}, {6, "MYTH"}}),
                                      RowWith(RelicCells("30", "2"), {{7, "0"}, {9, "3"}, {6, "MYTH"}}),
                                      RowWith(RelicCells("10", "1"), {{7, ratioA}, {9, "1"}}),
                                      RowWith(RelicCells("20", "1"), {{7, ratioB}, {9, "2"}, {6, "RARE"}})})));
    }
    const TableRelicData* Draw(float roll) {
        // A new source is installed for each draw, so the given roll is the next float handed out
        // and nothing carries over from the draw before. The weighted draw depends on the float;
        // the int is there for the graded draw.
        TableRandom::SetCurrent(std::make_unique<ScriptedTableRandom>(std::vector<float>{roll}, std::vector<int>{0}));
        return TableRelicManager::Instance().GetRelicDataByRandom();
    }
};

TEST_F(RelicDraw, WeightedDrawAtTheBoundaries) {
    LoadRelics("50", "30", "20");
    struct Case {
        float roll;
        int relic;
    };
    // The weights add up to bounds of 50, 80 and 100 in UI order, and a roll equal to a bound
    // still belongs to the relic below it. So 50.0 gives relic 10, 50.5 gives 20, 80.0 still gives
    // 20, and 80.01 passes on to 30.
    const Case cases[] = {{0.0f, 10}, {50.0f, 10}, {50.5f, 20}, {80.0f, 20}, {80.01f, 30}, {100.0f, 30}};
    ScopedLogCapture capture;
    for (const Case& c : cases) {
        const TableRelicData* relic = Draw(c.roll);
        ASSERT_NE(relic, nullptr) << c.roll;
        EXPECT_EQ(relic->iItemid, c.relic) << c.roll;
        EXPECT_EQ(relic->iStartCount, 1);
    }
    EXPECT_TRUE(capture->Records().empty());
}

TEST_F(RelicDraw, WeightsBelowTheRollGiveNothingAndLog) {
    LoadRelics("10", "10", "10");
    ScopedLogCapture capture;
    // The weights total only 30, and the roll is not scaled to that total. A roll of 40 passes all
    // three bounds and gives null with a log message, while 30 sits exactly on the last bound and
    // still gives relic 30.
    EXPECT_EQ(Draw(40.0f), nullptr);
    EXPECT_TRUE(capture->Has("ERROR, RandRelic is null"));
    EXPECT_EQ(Draw(30.0f)->iItemid, 30);
}

TEST_F(RelicDraw, GradedDrawPicksWithinTheGradeInUiOrder) {
    LoadRelics("50", "30", "20");
    auto drawAt = [](RELIC_GRADE grade, int index) {
        // Here the scripted int matters: it is the index into the star-1 relics of the asked
        // grade, taken in UI order.
        TableRandom::SetCurrent(std::make_unique<ScriptedTableRandom>(std::vector<float>{0}, std::vector<int>{index}));
        return TableRelicManager::Instance().GetRelicDataByRandom(grade);
    };
    // NONE means no filter, so index 0 is relic 10 and index 2 is relic 30. With a grade, the
    // index counts matching relics only, which is why index 0 gives 30 for MYTH and 20 for RARE.
    EXPECT_EQ(drawAt(RELIC_GRADE::NONE, 0)->iItemid, 10);
    EXPECT_EQ(drawAt(RELIC_GRADE::NONE, 2)->iItemid, 30);
    EXPECT_EQ(drawAt(RELIC_GRADE::MYTH, 0)->iItemid, 30);
    EXPECT_EQ(drawAt(RELIC_GRADE::RARE, 0)->iItemid, 20);
    ScopedLogCapture capture;
    EXPECT_EQ(drawAt(RELIC_GRADE::UNIQUE, 0), nullptr);
    EXPECT_TRUE(capture->Has("ERROR, GetRelicDataByRandom(), no relic of grade : UNIQUE"));
}

TEST_F(RelicDraw, UiOrderSortIsStableWithTheIdAsTieBreak) {
    // Relics 9 and 4 share UI order 2 with 9 first in the file, so the id must decide to put 4
    // ahead. The star-2 row of relic 4 has order 0 and would lead the list if the level 1 list let
    // it in.
    ASSERT_TRUE(Load<TableRelic>(
        "Table_Relic",
        TableFile({RowWith(RelicCells("9", "1"), {{9, "2"}}), RowWith(RelicCells("4", "1"), {{9, "2"}}),
                   RowWith(RelicCells("7", "1"), {{9, "1"}}), RowWith(RelicCells("4", "2"), {{9, "0"}})})));
    std::vector<int> ids;
    for (const TableRelicData* relic : TableRelicManager::Instance().GetRelicDataListByUIOrder_LEVEL_1()) {
        ids.push_back(relic->iItemid);
    }
    EXPECT_EQ(ids, (std::vector<int>{7, 4, 9}));
    EXPECT_EQ(TableRelicManager::Instance().GetRelicData(4, 3), nullptr);
    EXPECT_EQ(TableRelicManager::Instance().GetRelicData(4, 2)->iCommentText, 30111);
}

TEST_F(OwnedTables, KingBuffListsAndLookups) {
    // Ids 7 and 8 tie on UI order 2 with 8 first in the file, and id 6 starts with its level 2
    // row. Cell 4 of the first row is wrapped in quotes and holds two buffs, parted by "&", each
    // with its value after "|".
    ASSERT_TRUE(Load<TableBuffKing>(
        "Table_Buff_King",
        TableFile({RowWith(KingBuffCells("5", "1"), {{7, "3"}, {4, "\"28|2.5&29|1\""}}),
                   RowWith(KingBuffCells("5", "2"), {{7, "3"}}), RowWith(KingBuffCells("6", "2"), {{7, "0"}}),
                   RowWith(KingBuffCells("6", "1"), {{7, "1"}, {4, ""}}), RowWith(KingBuffCells("8", "1"), {{7, "2"}}),
                   RowWith(KingBuffCells("7", "1"), {{7, "2"}})})));
    auto& kingBuffs = TableBuffKingManager::Instance();
    std::vector<int> ids;
    for (const TableBuffKingData* row : kingBuffs.GetDataListByUIOrder_LEVEL_1()) {
        EXPECT_EQ(row->iBuffLevel, 1);
        ids.push_back(row->iKingBuffID);
    }
    // Only level 1 rows count, so id 6 is placed by its order 1 and not by the 0 of its level 2
    // row. The tie between 7 and 8 goes to the lower id.
    EXPECT_EQ(ids, (std::vector<int>{6, 7, 8, 5}));
    const auto first = kingBuffs.GetDataList();
    ASSERT_EQ(first.size(), 4u);
    EXPECT_EQ(first[1]->iBuffLevel, 2);  // id 6 first appears with level 2

    ScopedLogCapture capture;
    EXPECT_EQ(kingBuffs.GetData(5, 3), nullptr);
    EXPECT_EQ(kingBuffs.GetData(9, 1), nullptr);
    EXPECT_TRUE(capture->Records().empty());
    // The value comes from the first buff of the cell: "28|2.5&29|1" gives 2.5, with the
    // surrounding quotes doing no harm. An empty cell gives 0 instead of failing.
    EXPECT_FLOAT_EQ(kingBuffs.GetData(5, 1)->GetBuffValue(), 2.5f);
    EXPECT_FLOAT_EQ(kingBuffs.GetData(6, 1)->GetBuffValue(), 0.0f);
    EXPECT_EQ(kingBuffs.GetData(5, 2)->i64UpgradeNeedGold, 2250);
}

TEST_F(OwnedTables, MapsSortByUiOrderWithIndexTieBreak) {
    ScopedLogCapture capture;
    // Maps 3 and 2 tie on UI order 2, so the lower index must come first. Map 4 appears twice,
    // with orders 1 and 9; it leads the sorted list only because the first row is kept.
    ASSERT_TRUE(Load<TableMap>(
        "Table_Map", TableFile({RowWith(MapCells("3"), {{6, "2"}}), RowWith(MapCells("2"), {{6, "2"}}),
                                RowWith(MapCells("1"), {{6, "5"}, {8, "3000"}}), RowWith(MapCells("4"), {{6, "1"}}),
                                RowWith(MapCells("4"), {{6, "9"}})})));
    EXPECT_TRUE(capture->Has("ERROR, already exist : 4"));
    std::vector<int> order;
    for (const TableMapData* map : TableMapManager::Instance().GetDataListByUIOrder()) {
        order.push_back(map->iMapIdx);
    }
    EXPECT_EQ(order, (std::vector<int>{4, 2, 3, 1}));
    EXPECT_EQ(TableMapManager::Instance().GetData(1)->iPriceGem, 3000);
    EXPECT_EQ(TableMapManager::Instance().GetData(1)->strPrefabPath, "Map_A");
    EXPECT_EQ(TableMapManager::Instance().GetData(5), nullptr);
}

TEST_F(OwnedTables, ShopListsKeepFileOrderAndFinalRewardPrefersTheEvent) {
    ASSERT_TRUE(Load<TableShop>(
        "Table_Shop",
        TableFile({RowWith(ShopCells("12", "GEM"), {{8, "0.99"}, {4, "1200"}}), RowWith(ShopCells("1", "GOLD"), {}),
                   RowWith(ShopCells("10", "GEM"), {{5, "1500"}, {8, "4.99"}}),
                   RowWith(ShopCells("20", "RELIC_MYTH"), {{7, "3"}, {8, "9.99"}})})));
    const auto gems = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GEM);
    ASSERT_EQ(gems.size(), 2u);
    // Row 12 stands before row 10 in the file and must stay there; the shop list is not sorted by
    // index.
    EXPECT_EQ(gems[0]->iShopIdx, 12);
    EXPECT_EQ(gems[1]->iShopIdx, 10);
    EXPECT_EQ(gems[0]->FinalReward(), 1200);
    EXPECT_EQ(gems[1]->FinalReward(), 1500);
    EXPECT_FLOAT_EQ(gems[0]->fNeedInAppPurchase, 0.99f);
    const auto gold = TableShopManager::Instance().GetShopDataList(SHOP_TYPE::GOLD);
    ASSERT_EQ(gold.size(), 1u);
    EXPECT_EQ(gold[0]->FinalReward(), 1000);
    EXPECT_EQ(gold[0]->iNeedGem, 100);
    EXPECT_FLOAT_EQ(gold[0]->fNeedInAppPurchase, 0.0f);
    EXPECT_EQ(gold[0]->iProductComment_Txt, 41101);
    EXPECT_EQ(TableShopManager::Instance().GetShopDataList(SHOP_TYPE::RELIC_MYTH)[0]->iParameter, 3);
    // Types match exactly: the RELIC_MYTH row does not count as RELIC, and a type without rows
    // gives an empty list.
    EXPECT_TRUE(TableShopManager::Instance().GetShopDataList(SHOP_TYPE::RELIC).empty());
}

}  // namespace
}  // namespace fen::test
