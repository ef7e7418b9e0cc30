// The HUD slot compaction: the placed heroes closed up into the first slots in the save's order, the soldiers'
// slots renumbered by formation spot, the slot for the next hired soldier with its two errors, and the soldier
// upgrade in place.

#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "../units/MilitaryFixture.h"
#include "battle/BattleHud.h"
#include "battle/waves/BattleUtilManager.h"
#include "gamedata/savedb/DBTables.h"

using namespace military_test;

namespace {

// Replaces the HUD's two refresh calls with counters, so a test can tell a single refresh from
// none or several.
class RefreshCount : public BattleHud {
  public:
    int heroes = 0;
    int soldiers = 0;
    void RefreshHeroBtn() override { ++heroes; }
    void RefreshMilitarySolBtn() override { ++soldiers; }
};

struct SlotField {
    MilitaryField field;
    std::shared_ptr<RefreshCount> hud = std::make_shared<RefreshCount>();

    SlotField() {
        EXPECT_TRUE(field.LoadMap());
        BattleHud::Install(hud);
    }
    // Runs before the members are destroyed, so the HUD is uninstalled while hud and field still
    // exist.
    ~SlotField() { BattleHud::Install(nullptr); }
};

// Reads the row without a null check, so the kind must already be inserted.
int UISlot(std::int64_t kind) {
    return LocalDBHeroManager::Instance().GetHeroInfo(kind)->HERO_UI_POS_IDX;
}

}  // namespace

TEST(SlotTest, PlacedHeroesCloseUpInTheSavesOrder) {
    struct Case {
        const char* what;
        // Heroes in save order: kind and slot (-1: not placed).
        std::vector<std::pair<std::int64_t, int>> before;
        std::vector<int> after;
    };
    // In the first case kind 2 ends in slot 0, kind 4 in 1 and kind 3 in 2. Kind 3 held a lower
    // slot than kind 4 before (2 against 5), so the old slot numbers do not decide who goes first.
    const std::vector<Case> cases = {
        {"store C 5, B 2, A 0", {{4, 5}, {3, 2}, {2, 0}}, {1, 2, 0}},
        {"already closed up", {{2, 0}, {3, 1}, {4, 2}}, {0, 1, 2}},
        {"an unplaced hero keeps no slot", {{2, 6}, {3, -1}, {4, 3}}, {0, -1, 1}},
        {"the last slot comes first", {{2, 7}}, {0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new fixture per case brings a new HUD counter, which the check for exactly one refresh
        // relies on.
        SlotField f;
        for (const auto& [kind, slot] : c.before) {
            LocalDBHeroManager::Instance().InsertHeroInfo(kind, kind);
            LocalDBHeroManager::Instance().UpdateUIPosIdx(kind, slot, true);
        }
        BattleUtilManager::Instance().SortHeroUIPosIdx();
        std::vector<int> after;
        for (const auto& [kind, slot] : c.before) {
            after.push_back(UISlot(kind));
        }
        EXPECT_EQ(after, c.after);
        // One refresh per sort, however many heroes moved, and also when nothing had to move.
        EXPECT_EQ(f.hud->heroes, 1);
    }
}

TEST(SlotTest, SoldierSlotsFollowTheFormationSpots) {
    SlotField f;
    MilitaryField::SaveHeroes(2, 0);
    LocalDBSoldierManager& soldiers = LocalDBSoldierManager::Instance();
    // Hired in this order into slots 0, 1, 2 at spots 7, 0, 3.
    const int spots[] = {7, 0, 3};
    // Ids rather than slots identify the soldiers, because the sort rewrites the slots.
    std::vector<std::string> ids;
    for (int i = 0; i < 3; ++i) {
        ids.push_back(soldiers.InsertSoldierInfo(2, kSolKind, i, spots[i])->SOLDIER_UNIQUE_ID);
    }
    f.field.InitMilitary();
    BattleUtilManager::Instance().SortSoldierUIPosIdx(MilitaryField::Military(2));
    std::vector<int> slots;
    for (const std::string& id : ids) {
        slots.push_back(soldiers.GetDBSoldierInfo(id)->MILITARY_POS_IDX);
    }
    // Spot 0 belongs to the second hired, spot 3 to the third and spot 7 to the first, so they get
    // slots 0, 1 and 2; read back in hiring order that is 2, 0, 1.
    EXPECT_EQ(slots, (std::vector<int>{2, 0, 1}));
    EXPECT_EQ(f.hud->soldiers, 1);
    // No military: nothing, no refresh.
    BattleUtilManager::Instance().SortSoldierUIPosIdx(nullptr);
    EXPECT_EQ(f.hud->soldiers, 1);
}

TEST(SlotTest, TheNextSoldiersSlotAndItsErrors) {
    struct Case {
        const char* what;
        int soldiers;  // -1: no military
        int slot;
        const char* error;
    };
    // Twelve soldiers fill slots 0 to 11, so the next would be 12, which is refused with -1.
    const std::vector<Case> cases = {
        {"an empty military starts at 0", 0, 0, nullptr},
        {"after the last hired", 3, 3, nullptr},
        {"a full military", 12, -1, "ERROR, iEmptySolPos is Max Exceed. Hero Sol Count : 12, EmptyPos : 12"},
        {"no military", -1, -1, "ERROR, militaryDefender is null"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SlotField f;
        // The -1 of the missing military becomes 0 here, so the setup gets a valid count.
        MilitaryField::SaveHeroes(2, c.soldiers < 0 ? 0 : c.soldiers);
        f.field.InitMilitary();
        // Drops what the setup logged, so the error count covers the call under test alone.
        f.field.Log()->Clear();
        BattleMilitary_Defender* military = c.soldiers < 0 ? nullptr : MilitaryField::Military(2);
        EXPECT_EQ(BattleUtilManager::Instance().GetEmptySolMinPosIdx(military), c.slot);
        if (c.error != nullptr) {
            EXPECT_TRUE(f.field.Log()->Has(c.error));
            EXPECT_EQ(f.field.Log()->Count("ERROR"), 1u);
        } else {
            EXPECT_FALSE(f.field.Log()->Contains("ERROR"));
        }
    }
}

namespace {

TEST(SlotTest, AnUpgradeTakesTheOldSoldiersSlotAndSpotAndAnUnknownKindKeepsTheOldSoldier) {
    SlotField f;
    // Copies an existing row and changes its kind alone, so 102 is a known kind to upgrade to.
    auto upgraded = std::make_unique<TableSoldierData>(*TableSoldierManager::Instance().GetSoldierData(kSolKind));
    upgraded->i64Kind = 102;
    TableSoldierManager::Instance().SetData(std::move(upgraded));
    MilitaryField::SaveHeroes(2, 0);
    LocalDBSoldierManager& sols = LocalDBSoldierManager::Instance();
    sols.InsertSoldierInfo(2, kSolKind, 0, 1);
    sols.InsertSoldierInfo(2, kSolKind, 1, 3);
    // The id is copied out because the upgrade removes this row.
    const std::string target = sols.InsertSoldierInfo(2, kSolKind, 2, 5)->SOLDIER_UNIQUE_ID;
    f.field.InitMilitary();
    BattleMilitary_Defender* military = MilitaryField::Military(2);
    BattleUtilManager& util = BattleUtilManager::Instance();

    EXPECT_FALSE(util.UpgradeSoldier(nullptr, 102));
    // The refusals run first on the same soldier that is upgraded afterwards, so they must leave
    // him intact.
    EXPECT_FALSE(util.UpgradeSoldier(military->GetSolInfo(target), 999));
    ASSERT_NE(military->GetSolInfo(target), nullptr) << "an unknown kind costs no soldier";
    EXPECT_NE(sols.GetDBSoldierInfo(target), nullptr);

    EXPECT_TRUE(util.UpgradeSoldier(military->GetSolInfo(target), 102));
    EXPECT_EQ(military->GetSolInfo(target), nullptr);
    EXPECT_EQ(sols.GetDBSoldierInfo(target), nullptr);
    // The upgraded soldier has a new id, so he is found by his place in the list, the old slot 2.
    const auto list = military->GetMilitarySolListByIndex();
    ASSERT_EQ(list.size(), 3u);
    const DBTableSoldierInfo* row = sols.GetDBSoldierInfo(list[2]->SOLDIER_UNIQUE_ID);
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->SOL_KIND, 102);
    EXPECT_EQ(row->MILITARY_POS_IDX, 2);
    EXPECT_EQ(row->MILITARY_BATTLE_POS_IDX, 5);
}

}  // namespace
