// The battle's start and end as far as they reach today (the squads on the field among them), the HUD's null form
// and the shell's interface.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "battle/BattleHud.h"
#include "battle/BattleShellServices.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/map/BuildingBase.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/waves/BattleUtilManager.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "gamedata/savedb/CutVfs.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBHonorInfo.h"
#include "gamedata/savedb/LocalDBStageInfo.h"
#include "gamedata/savedb/SaveHealth.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableStageRewardManager.h"
#include "map/MapFixture.h"
#include "platform/core/GameObject.h"
#include "platform/core/Transform.h"
#include "shell/Relic/HonorDirectionManager.h"
#include "shell/Root/MainSystem.h"
#include "shell/Services/BattleServices.h"
#include "shell/Util/UtilManager.h"
#include "units/MilitaryFixture.h"

namespace battle_test {
namespace {

class FakeHud : public BattleHud {
  public:
    bool exists = false;
    std::vector<bool> calls;
    std::vector<std::pair<int, std::int64_t>> victories;  // the stars and the gold each victory popup was given
    bool IsMilitarySolRootExist() const override { return exists; }
    void EnableMilitarySolRoot(bool bActive, BattleMilitary_Defender* military) override {
        EXPECT_EQ(military, nullptr);
        calls.push_back(bActive);
    }
    void InitResultVictory(UIBase* victoryPopUp, int iClearStarCount, std::int64_t i64RewardGold) override {
        (void)victoryPopUp;
        victories.emplace_back(iClearStarCount, i64RewardGold);
    }
};

class BattleStage : public ::testing::Test {
  protected:
    BattleStage() { BattleHud::Install(hud); }
    void SetUp() override { ASSERT_TRUE(f.LoadMap()); }

    MapFixture f;
    std::shared_ptr<FakeHud> hud = std::make_shared<FakeHud>();
};

TEST_F(BattleStage, TheStartTakesUpTheBattleSpeedHidesThePanelAndRefreshes) {
    BattleUtilManager& battle = BattleUtilManager::Instance();
    UtilManager& util = UtilManager::Instance();
    EXPECT_EQ(battle.STAGE_STATE(), STAGE_STATE::NONE);
    util.SetBATTLE_SPEED(1.5f);
    hud->exists = true;
    battle.OnStageStart(3);
    EXPECT_EQ(battle.STAGE_STATE(), STAGE_STATE::STAGE_ING);
    EXPECT_EQ(util.GAME_SPEED(), 1.5f);
    EXPECT_EQ(hud->calls, std::vector<bool>{false});
    EXPECT_EQ(f.Log()->Count("Buff HP Building : 100"), 3u);

    // No panel: nothing is asked of the HUD.
    battle.OnStageEnd(STAGE_RESULT::NONE);
    hud->exists = false;
    battle.OnStageStart(3);
    EXPECT_EQ(hud->calls.size(), 1u);
    EXPECT_EQ(BattleHud::Instance().IsMilitarySolRootExist(), false);
}

TEST_F(BattleStage, TheEndRunsOnceAndOnlyInBattle) {
    BattleUtilManager& battle = BattleUtilManager::Instance();
    UtilManager& util = UtilManager::Instance();
    PlayerLocalInfoManager& prefs = PlayerLocalInfoManager::Instance();
    const int before = prefs.GetStageProgressCount();

    // In the lobby the end does nothing at all.
    battle.OnStageEnd(STAGE_RESULT::VICTORY);
    EXPECT_EQ(prefs.GetStageProgressCount(), before);

    battle.OnStageStart(1);
    util.SetGAME_SPEED(1.5f);
    MapManager::Instance().BuildingList()[1]->GetComponent<BuildingBase>()->OnAttacked(60);
    battle.OnStageEnd(STAGE_RESULT::DEFEAT);
    EXPECT_EQ(battle.STAGE_STATE(), STAGE_STATE::NONE);
    EXPECT_EQ(MapManager::Instance().GetNotDestroyBuildingCount(), 3);
    EXPECT_EQ(util.BATTLE_SPEED(), 1.5f);
    EXPECT_EQ(util.GAME_SPEED(), 1.0f);
    EXPECT_EQ(prefs.GetStageProgressCount(), before + 1);

    // A second end in the same frame (a kill after the defeat) books nothing.
    battle.OnStageEnd(STAGE_RESULT::VICTORY);
    EXPECT_EQ(prefs.GetStageProgressCount(), before + 1);
}

// The start fills every squad on the field again from the save and the tables: hit points lost before it are back,
// and a hero's level raised in the save since its squad was made shows in its numbers.
TEST(BattleStart, TheSquadsOnTheFieldTakeUpTheSave) {
    military_test::MilitaryField field;
    ASSERT_TRUE(field.LoadMap());
    military_test::MilitaryField::SaveHeroes(2, 2);
    field.InitMilitary();
    auto levelTwo = std::make_unique<TableHeroData>(*TableHeroManager::Instance().GetHeroData(2, 1));
    levelTwo->i32Level = 2;
    levelTwo->i64HP = 800;
    TableHeroManager::Instance().SetData(std::move(levelTwo));
    ASSERT_TRUE(LocalDBHeroManager::Instance().UpdateLevel(2, 2));

    struct Unit {
        DefenderProcessor* processor;
        std::int64_t fullHP;
    };
    std::vector<Unit> units;
    for (const std::int64_t id : {1, 2}) {
        BattleMilitary_Defender* military = military_test::MilitaryField::Military(id);
        ASSERT_NE(military, nullptr) << id;
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            const bool commander = member == military->GetCommanderBattleChar();
            units.push_back({member->OBJECT()->GetComponent<DefenderProcessor>(), !commander ? 100
                                                                                  : id == 1  ? 500
                                                                                             : 800});
            units.back().processor->DEFENDER_INFO()->i64HP = 1;
        }
    }
    ASSERT_EQ(units.size(), 6u);

    field.InFrame([] { BattleUtilManager::Instance().OnStageStart(1); });
    for (const Unit& unit : units) {
        EXPECT_EQ(unit.processor->DEFENDER_INFO()->i64HP, unit.fullHP) << unit.processor->GetGameObject().Name();
        EXPECT_EQ(unit.processor->DEFENDER_INFO()->i64MaxHP, unit.fullHP) << unit.processor->GetGameObject().Name();
    }
}

// The save on a test file system that can fail as a full disk would, under the fixture's fresh save.
class BattleEndSave : public ::testing::Test {
  protected:
    BattleEndSave() { BattleHud::Install(hud); }
    void SetUp() override {
        ASSERT_TRUE(f.LoadMap());
        auto row = std::make_unique<TableStageRewardData>();
        row->iStageID = 1;
        row->i64RewardGold_Star_1 = 100;
        row->i64RewardGold_Star_2 = 200;
        row->i64RewardGold_Star_3 = 300;
        TableStageRewardManager::Instance().SetData(std::move(row));
    }
    void TearDown() override { disk.Clear(); }

    fen::test::CutVfs& disk = fen::test::CutVfs::Install();
    MapFixture f;
    std::shared_ptr<FakeHud> hud = std::make_shared<FakeHud>();
};

// A victory whose rows the disk refuses is undone and told, and its popup shows no star or gold won and no honor
// follows it, as the save holds none; the same victory the save takes shows its three stars, gold and honor.
TEST_F(BattleEndSave, AVictoryTheSaveRefusesShowsNothingWon) {
    BattleUtilManager& battle = BattleUtilManager::Instance();
    const std::int64_t gold = LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD;
    const std::int64_t honor = LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR;
    battle.OnStageStart(1);
    disk.FailAll(SQLITE_FULL);
    battle.OnStageEnd(STAGE_RESULT::VICTORY);
    disk.Clear();
    EXPECT_EQ(hud->victories, (std::vector<std::pair<int, std::int64_t>>{{0, 0}}));
    EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 0);
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD, gold);
    EXPECT_EQ(LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR, honor);
    EXPECT_FALSE(LocalDBStageInfo::Instance().IsClearStage(1));
    const auto told = SaveHealth::Instance().TakeTold();
    ASSERT_TRUE(told);
    EXPECT_EQ(told->second, SaveHealth::kTextDiskFull);

    battle.OnStageStart(1);
    battle.OnStageEnd(STAGE_RESULT::VICTORY);
    EXPECT_EQ(hud->victories.back(), (std::pair<int, std::int64_t>{3, 300}));
    EXPECT_EQ(HonorDirectionManager::Instance().GetDirCount(), 1);
    EXPECT_EQ(LocalDBPlayerInfo::Instance().DB_PLAYER_INFO()->USER_GOLD, gold + 300);
    EXPECT_EQ(LocalDBHonorInfo::Instance().DB_HONOR_INFO()->USER_HONOR, honor + 600);
    EXPECT_TRUE(LocalDBStageInfo::Instance().IsClearStage(1));
}

TEST(BattleInterface, TheNullFormIsNoBattle) {
    fen::ProcessState::ResetAll();
    BattleServices& none = BattleServices::Instance();
    fen::Routine load = none.LoadMap();
    EXPECT_FALSE(load.MoveNext());
    EXPECT_TRUE(none.IsMapLoaded());
    EXPECT_EQ(none.GetMapLight(), nullptr);
    EXPECT_FALSE(none.IsSelectedMilitaryExist());
    EXPECT_EQ(none.GetSelectedCommanderObject(), nullptr);
    EXPECT_EQ(none.GetKingCommanderObject(), nullptr);
    EXPECT_EQ(none.GetStageState(), STAGE_STATE::NONE);
    none.OnStageStart(1);
    EXPECT_EQ(none.GetStageState(), STAGE_STATE::NONE);
    none.OnDeSelectedObj(nullptr);
    MainSystem::Instance().FixedUpdate();
}

TEST(BattleInterface, TheInstalledFormAnswersFromTheBattle) {
    MapFixture f;
    BattleShellServices::InstallBattle();
    BattleServices& battle = BattleServices::Instance();
    EXPECT_FALSE(battle.IsMapLoaded());

    // The shell's map routine is the map manager's.
    // Started on an object kept across the scene swap, as the root object is.
    f.InFrame([&] {
        fen::GameObject& host = f.GetEngine().CreateObject("Host");
        fen::DontDestroyOnLoad(&host);
        host.AddComponent<OnUpdate>().StartCoroutine(battle.LoadMap());
    });
    f.Step(3);
    EXPECT_TRUE(battle.IsMapLoaded());
    ASSERT_NE(battle.GetMapLight(), nullptr);
    EXPECT_EQ(battle.GetMapLight(), MapManager::Instance().LIGHT());

    // The militaries, the enemies and the touch answer from their registries: an empty field has no commander.
    EXPECT_EQ(battle.GetKingCommanderObject(), nullptr);
    EXPECT_EQ(battle.GetSelectedCommanderObject(), nullptr);
    EXPECT_FALSE(battle.IsSelectedMilitaryExist());
    battle.InitTouch();
    MainSystem::Instance().FixedUpdate();  // the touch's fixed step is the main system's
    battle.OnDeSelectedObj(nullptr);

    battle.OnStageStart(2);
    EXPECT_EQ(battle.GetStageState(), STAGE_STATE::STAGE_ING);
    MapManager::Instance().AddPlayerPosCache(4, {1, 2, 3});
    battle.ClearPlayerPosCache();
    glm::vec3 cached(0.0f);
    EXPECT_FALSE(MapManager::Instance().GetPlayerCachePos(4, cached));
    battle.ClearMap();
    EXPECT_FALSE(battle.IsMapLoaded());
    EXPECT_EQ(battle.GetMapLight(), nullptr);
}

}  // namespace
}  // namespace battle_test
