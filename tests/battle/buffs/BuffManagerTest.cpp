// The buffed battle stats: each source's running float sum, flat steps one sum at a time, percent steps in single
// precision, the squad buffs under their commander's sort, and the pinned cases where other orders or wider
// arithmetic would give another number.

#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/BATTLE_DEFENDER_INFO.h"
#include "battle/buffs/BuffManager.h"
#include "gamedata/savedb/BuffSlotCount.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBPlayerInfo.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/savedb/SaveAction.h"
#include "gamedata/savedb/SaveFixture.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableMapManager.h"
#include "gamedata/tables/TableRelicManager.h"
#include "gamedata/tables/TableSoldierManager.h"

namespace fen::test {
namespace {

using Buffs = std::vector<std::pair<int, float>>;

// The result of TryAdd is not looked at, so a list that repeats an id passes through here without
// failing the test; relic 3 in TheRelicSourcePicksRowsWithTheKindInSaveOrder names id 1 twice.
BuffDic List(const Buffs& buffs) {
    BuffDic dic;
    for (const auto& [id, value] : buffs) {
        dic.TryAdd(id, value);
    }
    return dic;
}

// Every BUFF_SORT id is a Table_Buff row of its own kind; 999 has no row. Relics 1..4, maps 1..2, heroes 1..30 at
// levels 1..2 and king buffs 1..2 get their lists from each test.
class BuffTest : public SaveTest {
  protected:
    // Each row's id equals its enum value, so the tests can write a kind as a bare number: {1,
    // 2.9f} is SOLDIER_ATTACK_PLUS_VALUE at 2.9. A kind above 210 would have no row and count for
    // nothing until the loop's bound is raised.
    void SetUp() override {
        SaveTest::SetUp();
        OpenAndLoad();
        for (int id = 1; id <= 210; ++id) {
            auto row = std::make_unique<TableBuffData>();
            row->iBuffID = id;
            row->eBUFF_SORT = static_cast<BUFF_SORT>(id);
            TableBuffManager::Instance().SetData(std::move(row));
        }
    }

    // The row's iStartCount of 1 fits a relic owned once. A second AddRelic of the same id moves
    // the save past this row and the buff is gone, as the count up steps further down show (1111
    // falls to 1011). A failed ASSERT in these helpers leaves the helper, not the test that called
    // it.
    static void Relic(int id, const Buffs& buffs) {
        auto row = std::make_unique<TableRelicData>();
        row->iItemid = id;
        row->iStartCount = 1;
        row->buffDic = List(buffs);
        TableRelicManager::Instance().SetData(std::move(row));
        ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(id));
    }
    // The index is fixed at 2, so a test has one map list, and the player is moved to that map in
    // the same call. An empty list still moves the player.
    static void Map(const Buffs& buffs) {
        auto row = std::make_unique<TableMapData>();
        row->iMapIdx = 2;
        row->buffDic = List(buffs);
        TableMapManager::Instance().SetData(std::move(row));
        LocalDBPlayerInfo::Instance().UpdateUserMapIdx(2);
    }
    // A hero row; placed in a UI slot when slot >= 0 (the king always counts).
    static void Hero(std::int64_t kind, DEFENDER_SORT sort, const Buffs& buffs, int slot, bool bSave = true) {
        // kind is the table key and both numbers given to InsertHeroInfo, so a test names the hero
        // by one number in the save, in the table and as a commander. The row is for level 1;
        // another level needs a row of its own.
        auto row = std::make_unique<TableHeroData>();
        row->i64Kind = kind;
        row->i32Level = 1;
        row->sortType = sort;
        row->buffDic = List(buffs);
        TableHeroManager::Instance().SetData(std::move(row));
        // Without the save entry the hero lends nothing as a source, but his row is still found
        // when his kind is passed as the commander. The squad test uses this to see the
        // commander's effect alone.
        if (bSave) {
            ASSERT_NE(LocalDBHeroManager::Instance().InsertHeroInfo(kind, kind), nullptr);
            if (slot >= 0) {
                ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(kind, slot, true));
            }
        }
    }
    // The row's level 1 matches the level the save is raised to at the end.
    static void King(int id, const Buffs& buffs) {
        auto row = std::make_unique<TableBuffKingData>();
        row->iKingBuffID = id;
        row->iBuffLevel = 1;
        row->buffDic = List(buffs);
        TableBuffKingManager::Instance().SetData(std::move(row));
        ASSERT_TRUE(LocalDBKingBuffManager::Instance().UpdageKingBuffLevelUP(id, 1));
    }

    // With a base of 0 and no percent kinds the result is the cut flat sum itself, which several
    // tests below rely on. Commander 0 matches no hero row here, so by default no squad buff joins
    // in.
    static std::int64_t SoldierAttack(std::int64_t base, DEFENDER_SORT sort, std::int64_t commander = 0) {
        return BuffManager::Instance().GetAttackValueByBuff(base, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE, sort,
                                                            commander);
    }
};

// Hero 1 is passed as the commander with an empty list, so a commander that exists has to add
// nothing too. The float stats are compared exactly: with no step to run, the value must come back
// unchanged.
TEST_F(BuffTest, WithoutAnyBuffEveryStatIsItsTableValue) {
    Hero(1, DEFENDER_SORT::HERO_NAILLIA, {}, -1);
    const BuffManager& b = BuffManager::Instance();
    for (const auto& [type, hero] :
         {std::pair{DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE}, std::pair{DEFENDER_TYPE::HERO, HERO_TYPE::KING},
          std::pair{DEFENDER_TYPE::HERO, HERO_TYPE::HERO}}) {
        EXPECT_EQ(b.GetAttackValueByBuff(95, type, hero, DEFENDER_SORT::INFANTRY, 1), 95);
        EXPECT_EQ(b.GetHPValueByBuff(300, type, hero, DEFENDER_SORT::INFANTRY, 1), 300);
        EXPECT_EQ(b.GetAttackSpeedValueByBuff(1.5f, type, hero, DEFENDER_SORT::INFANTRY, 1), 1.5f);
        EXPECT_EQ(b.GetAttackRangeValueByBuff(2.0f, type, hero, DEFENDER_SORT::INFANTRY, 1), 2.0f);
        EXPECT_EQ(b.GetMoveSpeedValueByBuff(3.0f, type, hero, DEFENDER_SORT::INFANTRY, 1), 3.0f);
        EXPECT_EQ(b.GetKnockValueByBuff(2.0f, type, hero, DEFENDER_SORT::INFANTRY, 1), 2.0f);
        EXPECT_EQ(b.GetBlockValueByBuff(10.0f, type, hero, DEFENDER_SORT::INFANTRY, 1), 10.0f);
    }
    EXPECT_EQ(b.GetBuildingHPValueByBuff(100), 100);
    EXPECT_EQ(b.GetKingAddSolBuffCount(), 0);
}

// One case per pinned number: the relic and map lists and the soldier attack they give.
struct PinnedCase {
    // Goes into the failure message only; the test's name is built from expected.
    const char* what;
    Buffs relic;
    Buffs map;
    std::int64_t base;
    std::int64_t expected;
};

// gtest finds this by argument lookup, so it has to stay in PinnedCase's namespace. Without it a
// failing case would be shown as the raw bytes of the struct.
void PrintTo(const PinnedCase& c, std::ostream* os) {
    *os << c.expected;
}

class PinnedBuffTest : public BuffTest, public ::testing::WithParamInterface<PinnedCase> {};

// Each percent is taken of the value so far: 100 with 10 % from both sources goes to 110 and then
// 121, where one joint 20 % would give 120. No sort kind is in these lists, so just kinds 1 and 2
// act on the polearm.
TEST_P(PinnedBuffTest, PercentStepsRunInSinglePrecisionAndFlatSumsAreCutPerSource) {
    const PinnedCase& c = GetParam();
    Relic(1, c.relic);
    Map(c.map);
    EXPECT_EQ(SoldierAttack(c.base, DEFENDER_SORT::POLEARM), c.expected) << c.what;
}

// 29 / 100 in float times 100 rounds back up to 29, while double stays just under and is cut to
// 28. 2.8 / 100 comes out a hair low, so times 250 is 6.9999995 and is cut to 6; multiplying first
// would round to 700 and give 7. Flat before percent is 90 + 10 = 100, then + 10; the other way
// round gives 99 + 10 = 109. Test names are built from expected, so no two cases may expect the
// same number.
INSTANTIATE_TEST_SUITE_P(
    Pinned, PinnedBuffTest,
    ::testing::Values(PinnedCase{"two sources of 10 % compound", {{2, 10.0f}}, {{2, 10.0f}}, 100, 121},
                      PinnedCase{"flat 2.9 from two sources adds 2 + 2", {{1, 2.9f}}, {{1, 2.9f}}, 0, 4},
                      PinnedCase{"29 % of 100 in float is 29 (double gives 28)", {{2, 29.0f}}, {}, 100, 129},
                      PinnedCase{"26.5 % of 200 in float is 52.999996", {{2, 26.5f}}, {}, 200, 252},
                      PinnedCase{"2.8 / 100 first, then times 250", {{2, 2.8f}}, {}, 250, 256},
                      PinnedCase{"flat before percent", {{1, 10.0f}, {2, 10.0f}}, {}, 90, 110}),
    [](const ::testing::TestParamInfo<PinnedCase>& p) { return "Gives" + std::to_string(p.param.expected); });

TEST_F(BuffTest, EntriesOfOneSourceAreOneRunningSumBeforeTheCut) {
    // 2.9 from two entries of one source: 5.8 cut to 5, where per-entry cuts would give 4.
    Relic(1, {{1, 2.9f}});
    // A second relic is still the same source. In the pinned case with 2.9 from a relic and 2.9
    // from the map the sums are cut apart and give 4.
    Relic(2, {{1, 2.9f}});
    EXPECT_EQ(SoldierAttack(0, DEFENDER_SORT::POLEARM), 5);
}

TEST_F(BuffTest, TheKingTakesTheHeroAndKingAttackKindsButOnlyHisOwnForOtherStats) {
    Hero(1, DEFENDER_SORT::HERO_NAILLIA, {}, -1);
    // One list answers all the questions below, and its flat values differ in size, so a kind
    // added by mistake shows: 8 leaking into a hero's attack would add 100 before his percent.
    // Kind 6 is shared by king and hero, 8 and 11 are the king's, 7 is the hero's. The percent
    // steps are cut as well: 11.1 adds 11 to 111, and 5.5 adds 5 to 11.
    Relic(1, {{1, 1.0f}, {6, 10.0f}, {8, 100.0f}, {7, 50.0f}, {11, 10.0f}, {27, 3.0f}, {12, 30.0f}, {19, 500.0f}});
    const BuffManager& b = BuffManager::Instance();
    // Attack 0 + 1 + 10 + 100 = 111, then only the king's 10 %: 122.
    EXPECT_EQ(b.GetAttackValueByBuff(0, DEFENDER_TYPE::HERO, HERO_TYPE::KING, DEFENDER_SORT::HERO_NAILLIA, 1), 122);
    // A hero: 1 + 10, then 50 %: 16.
    EXPECT_EQ(b.GetAttackValueByBuff(0, DEFENDER_TYPE::HERO, HERO_TYPE::HERO, DEFENDER_SORT::HERO_NAILLIA, 2), 16);
    // Hit points: 27 and 12, not 19.
    EXPECT_EQ(b.GetHPValueByBuff(0, DEFENDER_TYPE::HERO, HERO_TYPE::KING, DEFENDER_SORT::HERO_NAILLIA, 1), 33);
    // 27 and 19 for a hero, 3 + 500, without the king's 12.
    EXPECT_EQ(b.GetHPValueByBuff(0, DEFENDER_TYPE::HERO, HERO_TYPE::HERO, DEFENDER_SORT::HERO_NAILLIA, 2), 503);
    // A soldier takes only its sort column beside the all-units kinds.
    EXPECT_EQ(SoldierAttack(0, DEFENDER_SORT::INFANTRY), 1);
}

TEST_F(BuffTest, SoldierSortColumnsPickTheirKinds) {
    // The attack values are powers of two, so a result tells exactly which kinds went into it: 6
    // would mean that 3 and 62 were both taken. The ranges add 0.5 or 0.25 to 2.0, all exact in
    // float, so they are compared without a tolerance.
    Relic(1, {{44, 1.0f}, {3, 2.0f}, {62, 4.0f}, {35, 8.0f}, {53, 16.0f}, {50, 0.5f}, {33, 0.25f}});
    struct Case {
        DEFENDER_SORT sort;
        std::int64_t attack;
        float range;
    };
    for (const Case c : {Case{DEFENDER_SORT::ARCHER, 1, 2.5f}, Case{DEFENDER_SORT::CROSSBOW, 1, 2.5f},
                         Case{DEFENDER_SORT::INFANTRY, 2, 2.25f}, Case{DEFENDER_SORT::SHIELD_INFANTRY, 4, 2.0f},
                         Case{DEFENDER_SORT::SPEAR, 8, 2.0f}, Case{DEFENDER_SORT::CAVALRY, 16, 2.0f},
                         Case{DEFENDER_SORT::CAVALRY_SPEAR, 16, 2.0f}, Case{DEFENDER_SORT::POLEARM, 0, 2.0f},
                         Case{DEFENDER_SORT::STAFF, 0, 2.0f}, Case{DEFENDER_SORT::TWOHANDED, 0, 2.0f}}) {
        // Puts the sort's number into each failure message; otherwise a failure in the loop would
        // not tell which row it came from.
        SCOPED_TRACE(static_cast<int>(c.sort));
        EXPECT_EQ(SoldierAttack(0, c.sort), c.attack);
        EXPECT_EQ(
            BuffManager::Instance().GetAttackRangeValueByBuff(2.0f, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE, c.sort, 0),
            c.range);
    }
}

// 2.0 with 50 % from the relic is 3.0, and 50 % of that from the map gives 4.5; the two percents
// joined first would give 4.0. Kind 5 is the infantry's, so the spear keeps its 2.0.
TEST_F(BuffTest, InfantryKnockBackCompoundsItsPercentPerSource) {
    Relic(1, {{5, 50.0f}});
    Map({{5, 50.0f}});
    const BuffManager& b = BuffManager::Instance();
    EXPECT_FLOAT_EQ(b.GetKnockValueByBuff(2.0f, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE, DEFENDER_SORT::INFANTRY, 0),
                    4.5f);
    EXPECT_FLOAT_EQ(b.GetKnockValueByBuff(2.0f, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE, DEFENDER_SORT::SPEAR, 0),
                    2.0f);
}

TEST_F(BuffTest, SquadBuffsNeedTheirCommandersSortAndTheRightUnit) {
    // A polearm under a GONGGYEOGDAEJANG with 201 at 10: 95 + 9 = 104; the same list under another sort: nothing.
    Hero(5, DEFENDER_SORT::HERO_GONGGYEOGDAEJANG, {{201, 10.0f}}, -1, false);
    // The same list as hero 5, so the sort is all that differs between the two commanders.
    Hero(6, DEFENDER_SORT::HERO_NAILLIA, {{201, 10.0f}}, -1, false);
    // 10 % of 95 is 9.5, cut to 9 before it is added; a flat 10 would give 105.
    EXPECT_EQ(SoldierAttack(95, DEFENDER_SORT::POLEARM, 5), 104);
    EXPECT_EQ(SoldierAttack(95, DEFENDER_SORT::POLEARM, 6), 95);
    // 206 for a crossbow under KEULLEMO, not an archer.
    Hero(7, DEFENDER_SORT::HERO_KEULLEMO, {{206, 10.0f}}, -1, false);
    EXPECT_EQ(SoldierAttack(100, DEFENDER_SORT::CROSSBOW, 7), 110);
    EXPECT_EQ(SoldierAttack(100, DEFENDER_SORT::ARCHER, 7), 100);
    // 210 is a percent step on the GOLLUMAN himself, not on his soldiers.
    Hero(8, DEFENDER_SORT::HERO_GOLLUMAN, {{210, 20.0f}}, -1, false);
    const BuffManager& b = BuffManager::Instance();
    // A hero passes his own kind as the commander, so his squad list reaches him through the same
    // argument as it reaches a soldier.
    EXPECT_EQ(b.GetAttackValueByBuff(100, DEFENDER_TYPE::HERO, HERO_TYPE::HERO, DEFENDER_SORT::HERO_GOLLUMAN, 8), 120);
    EXPECT_EQ(SoldierAttack(100, DEFENDER_SORT::INFANTRY, 8), 100);
    // PENTAD: block for soldiers, attack for himself; an id without a Table_Buff row counts for nothing.
    Hero(9, DEFENDER_SORT::HERO_PENTAD, {{208, 5.0f}, {209, 10.0f}, {999, 50.0f}}, -1, false);
    // 208 is a flat step, 10 + 5; as a percent it would give 10.5. The 50 under 999 shows in
    // neither of the two results.
    EXPECT_EQ(b.GetBlockValueByBuff(10.0f, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE, DEFENDER_SORT::SPEAR, 9), 15.0f);
    EXPECT_EQ(b.GetAttackValueByBuff(100, DEFENDER_TYPE::HERO, HERO_TYPE::HERO, DEFENDER_SORT::HERO_PENTAD, 9), 110);
    // No level-1 row for the commander: no squad buff.
    EXPECT_EQ(SoldierAttack(95, DEFENDER_SORT::POLEARM, 77), 95);
}

TEST_F(BuffTest, OnlyPlacedHeroesAndTheKingLendTheirListsToEveryUnit) {
    // Hero 1 is the king: slot -1 leaves him unplaced, yet his 1 counts. Hero 3 is unplaced as
    // well and adds his 10 only after UpdateUIPosIdx.
    Hero(1, DEFENDER_SORT::HERO_NAILLIA, {{1, 1.0f}}, -1);
    Hero(3, DEFENDER_SORT::HERO_NAILLIA, {{1, 10.0f}}, -1);
    EXPECT_EQ(SoldierAttack(0, DEFENDER_SORT::SPEAR), 1);
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(3, 4, true));
    EXPECT_EQ(SoldierAttack(0, DEFENDER_SORT::SPEAR), 11);
    // King buffs count for stats and buildings, not for slot counts.
    King(1, {{1, 100.0f}, {71, 50.0f}, {10, 5.0f}});
    // 1 from hero 1, 10 from hero 3 and 100 from the king buff.
    EXPECT_EQ(SoldierAttack(0, DEFENDER_SORT::SPEAR), 111);
    EXPECT_EQ(BuffManager::Instance().GetBuildingHPValueByBuff(100), 150);
    // The king buff holds kind 10 at 5 and is passed over here, while a relic with that kind does
    // raise this count, as the next test shows.
    EXPECT_EQ(BuffManager::Instance().GetKingAddSolBuffCount(), 0);
}

TEST_F(BuffTest, ResultsBeyondTheIntegerRangeStopAtItsLimits) {
    // Converting a float beyond the target integer's range is undefined in C++, so the range has
    // to be checked before the cut. 1e30 is far above the 64-bit limit of about 9.2e18 and 1e20
    // far above the 32-bit one; each result stops at the maximum of its own width.
    Relic(1, {{1, 1e30f}, {2, 1e30f}, {10, 1e20f}});
    const std::int64_t top = std::numeric_limits<std::int64_t>::max();
    EXPECT_EQ(SoldierAttack(0, DEFENDER_SORT::SPEAR), top);
    // A negative base changes nothing, because the flat 1e30 lifts the value to the top before the
    // percent is taken. With the percent first, -5 would be driven toward the lower limit.
    EXPECT_EQ(SoldierAttack(-5, DEFENDER_SORT::SPEAR), top);
    EXPECT_EQ(BuffManager::Instance().GetKingAddSolBuffCount(), std::numeric_limits<std::int32_t>::max());
}

// The relics are added as 2, 1, 3, and relic 1 has no entry of the kind asked for, so rows 2 and 3
// are left.
TEST_F(BuffTest, TheRelicSourcePicksRowsWithTheKindInSaveOrder) {
    Relic(2, {{1, 0.1f}});
    Relic(1, {{3, 1.0f}});
    Relic(3, {{1, 0.1f}, {10, 2.8f}, {1, 0.5f}});
    BuffRelicProcessor relic;
    const auto rows = relic.GetRelicDataListBySort(BUFF_SORT::SOLDIER_ATTACK_PLUS_VALUE);
    // ASSERT, because the indexing below would read past the end of a shorter list.
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0]->iItemid, 2);
    EXPECT_EQ(rows[1]->iItemid, 3);
    // Exact equality holds both routes to the same running sum; floats added in another order can
    // differ in their last bits.
    EXPECT_EQ(relic.GetBuffSum(BUFF_SORT::SOLDIER_ATTACK_PLUS_VALUE),
              BuffSlotCount::RelicBuffSum(BUFF_SORT::SOLDIER_ATTACK_PLUS_VALUE));
}

TEST_F(BuffTest, HitPointsWalkEachSourceOnceYetKeepEveryKindsOwnSumAndCut) {
    // Flat kinds 27 (all soldiers) and 29 (infantry) are cut apart: 2.6 and 1.7 give 2 + 1, not 4.
    Relic(1, {{27, 2.6f}, {29, 1.7f}, {28, 10.0f}, {999, 50.0f}});
    Relic(2, {{30, 5.0f}});
    Map({{27, 1.5f}, {30, 10.0f}});
    Hero(1, DEFENDER_SORT::HERO_NAILLIA, {{27, 3.0f}}, -1);
    Hero(3, DEFENDER_SORT::HERO_NAILLIA, {{29, 2.0f}}, 0);
    // Not placed, so his 100 must stay out. The last check of this test reads 3 for kind 27, which
    // is hero 1's value alone.
    Hero(4, DEFENDER_SORT::HERO_NAILLIA, {{27, 100.0f}}, -1);
    // The 0.9 is cut to 0. The percent steps each take the value so far: 1009 + 100 = 1109, 5 % of
    // that is 55.45, cut to 55, giving 1164; the map's 116.4 is cut to 116, giving 1280; the king
    // buff's 10 % is 128, giving 1408.
    King(1, {{28, 10.0f}, {29, 0.9f}});
    // Flat 1000 + 3 + 1 + 5 + 0 = 1009; percent by source: +100 +55 (relics), +116 (map), +128 (king buffs).
    EXPECT_EQ(BuffManager::Instance().GetHPValueByBuff(1000, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE,
                                                       DEFENDER_SORT::INFANTRY, 0),
              1408);
    const BuffRelicProcessor relic;
    const BuffMapProcessor map;
    const BuffHeroProcessor heroes;
    const BuffKingProcessor king;
    for (const BuffCommonProcessor* source : std::vector<const BuffCommonProcessor*>{&relic, &map, &heroes, &king}) {
        const BuffArithmetic::BuffSums sums = source->GetHPSums(HERO_TYPE::NONE, DEFENDER_SORT::INFANTRY);
        // This counts the kinds an infantry soldier asks for, not those the source holds: the map
        // has entries for two of the four and still gives 4. A kind without an entry must read the
        // same here as through GetBuffSum.
        EXPECT_EQ(sums.count, 4);
        for (const BUFF_SORT kind : {BUFF_SORT::SOLDIER_HP_PLUS_VALUE, BUFF_SORT::INFANTRY_HP_PLUS_VALUE,
                                     BUFF_SORT::SOLDIER_HP_PLUS_PERCENT, BUFF_SORT::INFANTRY_HP_PLUS_PERCENT}) {
            EXPECT_EQ(sums.Of(kind), source->GetBuffSum(kind)) << static_cast<int>(kind);
        }
    }
    EXPECT_EQ(heroes.GetBuffSum(BUFF_SORT::SOLDIER_HP_PLUS_VALUE), 3.0f);
}

// Hit points asked again give the kept answer only while nothing they come from changed: each change of a source,
// through the save managers or into a table, is seen by the next question.
TEST_F(BuffTest, HitPointsAskedAgainFollowEveryChangeOfTheirSources) {
    Hero(1, DEFENDER_SORT::HERO_NAILLIA, {{27, 1.0f}}, -1);
    Hero(3, DEFENDER_SORT::HERO_NAILLIA, {{27, 10.0f}}, -1);
    // The arguments are the same on each call, so an answer kept from before could be given again;
    // a wrong number below points to a change that did not drop it.
    auto hp = [] {
        return BuffManager::Instance().GetHPValueByBuff(1000, DEFENDER_TYPE::SOLDIER, HERO_TYPE::NONE,
                                                        DEFENDER_SORT::INFANTRY, 0);
    };
    // Hero 3's row of a level, with its flat soldier hit points.
    auto heroLevel = [](int level, float buff) {
        // This touches the table alone, with no save call, so a new row by itself has to make a
        // kept answer stale.
        auto row = std::make_unique<TableHeroData>();
        row->i64Kind = 3;
        row->i32Level = level;
        row->sortType = DEFENDER_SORT::HERO_NAILLIA;
        row->buffDic = List({{27, buff}});
        TableHeroManager::Instance().SetData(std::move(row));
    };
    EXPECT_EQ(hp(), 1001);
    EXPECT_EQ(hp(), 1001);
    // The steps run in order on one save, and each expected value stands on what the earlier steps
    // left, so a step added or moved shifts the numbers after it. The lambdas must return void,
    // since a failed ASSERT is a plain return; it leaves just the lambda, and hp() is still
    // compared afterwards.
    const struct {
        const char* what;
        std::function<void()> change;
        std::int64_t expected;
    } steps[] = {
        {"a hero placed", [] { ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(3, 0, true)); }, 1011},
        {"a relic found",
         [] {
             Relic(1, {{27, 100.0f}});
         },
         1111},
        {"a relic's count up undone with its action",
         [&] {
             SaveAction action("test");
             ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1));
             // Asked in the middle of the action, so that an answer for the raised count may be
             // kept when Undo runs. If the undo did not drop it, the step would read 1011 instead
             // of 1111.
             EXPECT_EQ(hp(), 1011);
             action.Undo();
         },
         1111},
        {"a relic's count up", [] { ASSERT_TRUE(LocalDBRelicManager::Instance().AddRelic(1)); }, 1011},
        {"another map",
         [] {
             Map({{27, 4.0f}});
         },
         1015},
        {"a king buff",
         [] {
             King(1, {{27, 2.0f}});
         },
         1017},
        {"a hero's level up",
         [&] {
             // The level 2 row goes in before the save moves to it, and hero 3's 10 becomes 30.
             // The next two steps go the other way round: at level 3 without a row he lends
             // nothing, 1000 + 1 + 4 + 2 = 1007, and the row arriving later adds its 50.
             heroLevel(2, 30.0f);
             ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(3, 2));
         },
         1037},
        {"a level the table lacks", [] { ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(3, 3)); }, 1007},
        {"the table's row of that level", [&] { heroLevel(3, 50.0f); }, 1057},
        {"a hero taken off", [] { ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateUIPosIdx(3, -1, false)); }, 1007},
    };
    for (const auto& step : steps) {
        step.change();
        EXPECT_EQ(hp(), step.expected) << step.what;
        EXPECT_EQ(hp(), step.expected) << step.what << ", asked again";
    }
}

TEST_F(BuffTest, RecordsTakeTheBuffsAndTheirSightGrowsWithTheReach) {
    auto sol = std::make_unique<TableSoldierData>();
    sol->i64Kind = 101;
    sol->i64HP = 100;
    sol->fSearchRange = 6.0f;
    sol->fAttackRange = 2.0f;
    sol->sortType = DEFENDER_SORT::SPEAR;
    TableSoldierManager::Instance().SetData(std::move(sol));
    Hero(1, DEFENDER_SORT::HERO_NAILLIA, {}, -1);
    // The relic is added before Init, because the stats are read right after the fill with no
    // Refresh between. Kind 41's 1.0 lifts the spear's reach from 2 to 3, and the same 1 goes onto
    // the search range, 6 to 7.
    Relic(1, {{41, 1.0f}, {12, 40.0f}, {19, 1000.0f}});

    BATTLE_DEFENDER_INFO soldier;
    soldier.Init(DEFENDER_TYPE::SOLDIER, 101, 1);
    EXPECT_EQ(soldier.ATTACK_RANGE, 3.0f);
    EXPECT_EQ(soldier.SEARCH_RANGE, 7.0f);
    EXPECT_EQ(soldier.SORT, DEFENDER_SORT::SPEAR);

    // The king is filled as the king from the first fill: his hit-point kind, not the heroes'.
    BATTLE_DEFENDER_INFO king;
    king.Init(DEFENDER_TYPE::HERO, 1, 1);
    // The hero row sets no hit points, so the 40 is kind 12's value; kind 19, the heroes', would
    // show as 1000.
    EXPECT_EQ(king.i64HP, 40);
    EXPECT_EQ(king.i64MaxHP, 40);
    // Refresh has to bring the lowered hit points back to 40 and leave the move target as it was
    // set.
    king.i64HP = 3;
    fen::GameObject* none = nullptr;
    king.SetATTACK_TARGET(none);
    king.SetMOVE_TARGET({1, 2, 3});
    king.Refresh();
    EXPECT_EQ(king.i64HP, 40);
    EXPECT_EQ(king.MOVE_TARGET(), glm::vec3(1, 2, 3));
}

}  // namespace
}  // namespace fen::test
