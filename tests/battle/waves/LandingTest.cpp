// Ships sailing and landing: the landing circle, the troop on the shore, the fade and the removal frame, the
// troop rows' faults, the victory check, the range queries and the preloaded copies.

#include <set>

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include "WaveFixture.h"
#include "battle/BattleTrace.h"
#include "battle/ai/AIProcessor.h"
#include "framework/Preference/PlayerLocalInfoManager.h"
#include "platform/core/Layers.h"
#include "platform/render/Renderer.h"
#include "platform/widgets/Tween.h"
#include "shell/Pool/ObjectPoolManager.h"
#include "shell/Util/UtilManager.h"

using namespace wave_test;

namespace {

float Horizontal(glm::vec3 a, glm::vec3 b) {
    return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

// Kills every member of the troop as the enemy's death handling does, with the victory check after each death; a
// victory ends the battle and removes the troop, so the troop is looked up again after every check.
void Exterminate(std::int64_t troop) {
    while (BattleMilitary_Enemy* military = WaveField::Landed(troop)) {
        BattleCharUser* commander = military->GetCommanderBattleChar();
        if (commander == nullptr) {
            return;
        }
        commander->OnDie();
        military->OnDie(commander);
        EnemyMilitaryManager::Instance().CheckStageEnd();
    }
}

}  // namespace

TEST(LandingTest, AShipLandsInsideItsCircleAndIsRemovedAtTheEndOfFrameLPlus135) {
    struct Case {
        const char* what;
        float speed;
        float timeScale;
        float extraLength;
    };
    const Case cases[] = {
        {"table speed", 0.2f, 1.0f, 0.0f},
        {"a quarter of the speed still lands", 0.2f, 0.25f, 0.0f},
        // 10.25 at 0.5 a step leaves 0.25 to go: a full step would jump over the circle back and forth for ever.
        {"a fast ship does not sail past its end", 0.5f, 1.0f, 0.25f},
    };
    for (const Case& c : cases) {
        WaveField field({.routes = 1, .extraLength = c.extraLength});
        AddTroop(21, 2);
        AddSpawnRow(1, 0.0f, 21, c.speed);
        UtilManager::Instance().OnGameTimeScale(c.timeScale);
        field.StartWave(1);
        ASSERT_EQ(WaveField::ShipsAtSea(), 1u) << c.what;
        ShipEnemySpawn* ship = StageSpawnManager::Instance().SHIP_LIST()->front().Get();
        fen::Ref<fen::GameObject> shipObj(&ship->GetGameObject());
        std::int64_t landed = -1;
        for (int i = 0; i < 3000 && landed < 0; ++i) {
            field.Step();
            if (ship->IS_SPAWN_END()) {
                landed = field.Frame();
            }
        }
        ASSERT_GT(landed, 0) << c.what;
        EXPECT_LE(Horizontal(ship->GetTransform().Position(), ship->END_POS()), ShipEnemySpawn::LandDistance) << c.what;
        EXPECT_EQ(WaveField::ShipsAtSea(), 0u) << c.what;
        BattleMilitary_Enemy* troop = WaveField::Landed(21);
        ASSERT_NE(troop, nullptr) << c.what;
        EXPECT_EQ(troop->GetMilitaryObjList().size(), 3u) << c.what;

        // The fade: its own copy of the fade material, an alpha tween from 1 to 0 over 4 s.
        fen::Renderer* renderer = shipObj->GetComponent<fen::Renderer>();
        ASSERT_NE(renderer->SharedMaterial(), nullptr);
        EXPECT_NE(renderer->SharedMaterial(), fen::LoadMaterial(ShipEnemySpawn::FadeMaterialPath)) << c.what;
        const fen::TweenAlpha* fade = shipObj->GetComponent<fen::TweenAlpha>();
        ASSERT_NE(fade, nullptr) << c.what;
        EXPECT_FLOAT_EQ(fade->Duration(), 4.0f);
        EXPECT_EQ(fade->from, 1.0f);
        EXPECT_EQ(fade->to, 0.0f);

        while (field.Frame() < landed + 134) {
            field.Step();
        }
        EXPECT_TRUE(shipObj) << c.what << ": still there after frame L + 134";
        field.Step();
        EXPECT_FALSE(shipObj) << c.what << ": gone at the end of frame L + 135";
    }
}

TEST(LandingTest, TheTroopStandsOnTheShoreAsEnemyUnitsWithTheirOwnIds) {
    WaveField field;
    AddTroop(31, 12);
    AddSpawnRow(1, 0.0f, 31);
    BattleTrace::SetEnabled(true);
    field.StartWave(1);
    const glm::vec3 shore = StageSpawnManager::Instance().SHIP_LIST()->front()->ENEMY_SPAWN_POS();
    // Looked at in the frame of the landing: from the next one the commander marches on a building.
    for (int i = 0; i < 120 && WaveField::Landed(31) == nullptr; ++i) {
        field.Step();
    }
    BattleMilitary_Enemy* troop = WaveField::Landed(31);
    ASSERT_NE(troop, nullptr);
    EXPECT_LT(Horizontal(troop->GetCommanderBattleChar()->OBJECT()->GetTransform().Position(), shore), 1e-3f);
    std::set<std::string> ids;
    ids.insert(troop->COMMANDER()->SOLDIER_UNIQUE_ID);
    EXPECT_EQ(troop->COMMANDER()->MILITARY_POS_IDX(), 0);
    const std::vector<INGAME_ENEMY_INFO*> soldiers = troop->GetMilitarySolListByIndex();
    ASSERT_EQ(soldiers.size(), 12u);
    for (std::size_t i = 0; i < soldiers.size(); ++i) {
        EXPECT_EQ(soldiers[i]->MILITARY_POS_IDX(), static_cast<int>(i));
        EXPECT_EQ(soldiers[i]->SOL_KIND(), kEnemyKind);
        EXPECT_EQ(soldiers[i]->MILITARY_ID(), 31);
        ids.insert(soldiers[i]->SOLDIER_UNIQUE_ID);
    }
    EXPECT_EQ(ids.size(), 13u);
    for (const std::string& id : ids) {
        ASSERT_EQ(id.size(), 36u);
        EXPECT_EQ(id.find_first_not_of("0123456789abcdef-"), std::string::npos) << id;
        EXPECT_EQ(id[8], '-');
        EXPECT_EQ(id[23], '-');
    }
    for (BattleCharUser* member : troop->GetMilitaryObjList()) {
        fen::GameObject* obj = member->OBJECT();
        EXPECT_EQ(obj->Layer(), fen::Layers::NameToLayer("ENEMY"));
        const AIProcessor* processor = obj->GetComponent<AIProcessor>();
        ASSERT_NE(processor, nullptr);
        EXPECT_EQ(processor->BATTLE_CHAR(), member);
        EXPECT_EQ(processor->ENEMY_INFO()->i64Kind, kEnemyKind);
    }
    EXPECT_TRUE(field.Log()->Has("TRACE, ship sailed, row 0, troop 31"));
    EXPECT_TRUE(field.Log()->Has("TRACE, ship landed, troop 31, members 13"));
}

TEST(LandingTest, TroopRowsThatCannotLandInFullLandWhatTheyCan) {
    struct Case {
        const char* what;
        std::int64_t secondTroop;  // the second ship's troop
        std::size_t secondMembers;
        const char* error;
        const char* landed;  // the second ship's trace line: every ship has one
    };
    const Case cases[] = {
        {"the same troop twice", 41, 3, "ERROR MilitaryID Already Exist : 41",
         "TRACE, ship landed, troop 41, members 0"},
        {"twelve empty spots", 42, 1, nullptr, "TRACE, ship landed, troop 42, members 1"},
        {"no troop row", 43, 0, "ERROR, MilitaryData is null : 43", "TRACE, ship landed, troop 43, members 0"},
        {"a soldier kind without a row", 44, 3, "ERROR, CreateBattleChar() SoldierEnemyData is null : 999",
         "TRACE, ship landed, troop 44, members 3"},
        {"a commander kind without a row", 45, 0, "ERROR, CreateBattleChar() SoldierEnemyData is null : 998",
         "TRACE, ship landed, troop 45, members 0"},
    };
    for (const Case& c : cases) {
        WaveField field({.routes = 2, .extraLength = 0.0f});
        AddTroop(41, 2);
        AddTroop(42, 0);
        AddTroop(45, 3, 998);
        // Troop 44: the kinds 501, 999, 501 in spots 0, 1, 5.
        auto mixed = std::make_unique<EnemyMilitaryData>();
        mixed->i64MilitaryID = 44;
        mixed->i64CommanderID = kEnemyKind;
        mixed->i64ArrSolID = {kEnemyKind, 999, 0, 0, 0, kEnemyKind, 0, 0, 0, 0, 0, 0};
        TableEnemyMilitaryManager::Instance().SetData(std::move(mixed));
        AddSpawnRow(1, 0.0f, 41);
        AddSpawnRow(1, 0.0f, c.secondTroop);
        BattleTrace::SetEnabled(true);
        field.StartWave(1);
        field.Step(150);
        EXPECT_EQ(field.Log()->Count("TRACE, ship landed, "), 2u) << c.what;
        EXPECT_TRUE(field.Log()->Has(c.landed)) << c.what;
        ASSERT_EQ(WaveField::ShipsAtSea(), 0u) << c.what;
        const std::size_t expectedDic = c.secondTroop == 41 ? 1u : 2u;
        EXPECT_EQ(EnemyMilitaryManager::Instance().Militaries().Count(), expectedDic) << c.what;
        BattleMilitary_Enemy* second = WaveField::Landed(c.secondTroop);
        ASSERT_NE(second, nullptr) << c.what;
        EXPECT_EQ(second->GetMilitaryObjList().size(), c.secondMembers) << c.what;
        EXPECT_EQ(second->IsExterminate(), c.secondMembers == 0) << c.what;
        if (c.error != nullptr) {
            EXPECT_TRUE(field.Log()->Has(c.error)) << c.what;
        }
    }
}

TEST(LandingTest, VictoryComesWhenTheLastShipHasLandedAndEveryTroopIsGone) {
    // The last ship lands nothing: the victory comes at its landing.
    {
        WaveField field({.routes = 2, .extraLength = 0.0f});
        AddTroop(51, 0);
        AddSpawnRow(1, 0.0f, 51);
        AddSpawnRow(1, 2.0f, 52);  // no troop row
        field.StartWave(1);
        field.Step(60);
        ASSERT_NE(WaveField::Landed(51), nullptr);
        Exterminate(51);
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING) << "a ship is still to come";
        std::int64_t ended = -1;
        ShipEnemySpawn* last = nullptr;
        for (int i = 0; i < 200 && ended < 0; ++i) {
            field.Step();
            if (last == nullptr && WaveField::ShipsAtSea() == 1) {
                last = StageSpawnManager::Instance().SHIP_LIST()->front().Get();
            }
            if (BattleUtilManager::Instance().STAGE_STATE() == STAGE_STATE::NONE) {
                ended = field.Frame();
                ASSERT_NE(last, nullptr);
                EXPECT_TRUE(last->IS_SPAWN_END());
            } else if (last != nullptr) {
                EXPECT_FALSE(last->IS_SPAWN_END());
            }
        }
        EXPECT_GT(ended, 0);
    }
    // The last enemy dies while a ship is at sea: the battle goes on until that ship's troop is gone.
    {
        WaveField field({.routes = 2, .extraLength = 0.0f});
        AddTroop(53, 1);
        AddTroop(54, 1);
        AddSpawnRow(1, 0.0f, 53);
        AddSpawnRow(1, 2.0f, 54);
        field.StartWave(1);
        field.Step(50);
        Exterminate(53);
        field.Step(20);
        ASSERT_EQ(WaveField::ShipsAtSea(), 1u);
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
        field.Step(100);
        ASSERT_NE(WaveField::Landed(54), nullptr);
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::STAGE_ING);
        Exterminate(54);
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE);
    }
    // Outside a battle the check books nothing: a kill after a defeat in the same frame is no victory.
    {
        WaveField field;
        AddTroop(55, 0);
        AddSpawnRow(1, 0.0f, 55);
        field.StartWave(1);
        field.Step(60);
        const int before = PlayerLocalInfoManager::Instance().GetStageProgressCount();
        BattleUtilManager::Instance().OnStageEnd(STAGE_RESULT::DEFEAT);
        // The end removed every troop; the check a kill in the same frame still runs finds no battle.
        EXPECT_EQ(WaveField::Landed(55), nullptr);
        EnemyMilitaryManager::Instance().CheckStageEnd();
        EXPECT_EQ(PlayerLocalInfoManager::Instance().GetStageProgressCount(), before + 1);
    }
}

TEST(LandingTest, ShipsThatCannotSailAreLoggedAndStillLetTheBattleEnd) {
    struct Case {
        const char* what;
        int routes;
        const char* path;
        const char* error;
    };
    const Case cases[] = {
        {"no ship template", 1, "Map/Ship/NoSuchShip",
         "ERROR, CreateEnemySpawnShip() Ship Prefab is null : Map/Ship/NoSuchShip"},
        {"no route", 0, kShipPath, "ERROR, CreateEnemySpawnShip() Ship Route is null : 61"},
    };
    for (const Case& c : cases) {
        WaveField field({.routes = c.routes, .extraLength = 0.0f});
        AddTroop(61, 0);
        AddSpawnRow(1, 0.0f, 61, 0.2f, c.path);
        field.StartWave(1);
        EXPECT_TRUE(field.Log()->Has(c.error)) << c.what;
        EXPECT_EQ(WaveField::ShipsAtSea(), 0u) << c.what;
        EXPECT_EQ(BattleUtilManager::Instance().STAGE_STATE(), STAGE_STATE::NONE) << c.what;
    }
    // Without a row there is no ship and the schedule goes on.
    WaveField field;
    field.InFrame([] { StageSpawnManager::Instance().CreateEnemySpawnShip(nullptr); });
    EXPECT_TRUE(field.Log()->Has("ERROR, CreateEnemySpawnShip() spawnData is null"));
}

TEST(LandingTest, RangeQueriesSeeTheLivingInRegistryAndMemberOrder) {
    WaveField field({.routes = 2, .extraLength = 0.0f});
    AddTroop(71, 2);
    AddTroop(72, 1);
    AddSpawnRow(1, 0.0f, 71);
    AddSpawnRow(1, 0.0f, 72);
    field.StartWave(1);
    field.Step(120);
    EnemyMilitaryManager& registry = EnemyMilitaryManager::Instance();
    std::vector<fen::GameObject*> all;
    for (std::int64_t troop : {71, 72}) {
        for (BattleCharUser* member : WaveField::Landed(troop)->GetMilitaryObjList()) {
            all.push_back(member->OBJECT());
        }
    }
    ASSERT_EQ(all.size(), 5u);
    const glm::vec3 from(0.0f, 0.0f, 0.0f);
    EXPECT_EQ(registry.GetEnemyListWithInRange(from, 1000.0f), all);
    // The range is inclusive: a member exactly at it is seen, one a hair beyond is not.
    const float edge = glm::distance(all[3]->GetTransform().Position(), from);
    const std::vector<fen::GameObject*> atEdge = registry.GetEnemyListWithInRange(from, edge);
    EXPECT_NE(std::find(atEdge.begin(), atEdge.end(), all[3]), atEdge.end());
    for (fen::GameObject* obj : atEdge) {
        EXPECT_LE(glm::distance(obj->GetTransform().Position(), from), edge);
    }
    // The dead are not seen.
    BattleCharUser* dead = WaveField::Landed(71)->GetMilitarySolListByIndex().front()->SOLDIER();
    dead->OnDie();
    std::vector<fen::GameObject*> living = all;
    living.erase(std::find(living.begin(), living.end(), dead->OBJECT()));
    EXPECT_EQ(registry.GetEnemyListWithInRange(from, 1000.0f), living);

    // Ties go to the later element: the others far away, two at the same distance on either side of p.
    for (std::size_t i = 0; i < living.size(); ++i) {
        living[i]->GetTransform().SetPosition(glm::vec3(100.0f + 10.0f * static_cast<float>(i), 0.0f, 0.0f));
    }
    const glm::vec3 p(3.0f, 0.0f, 3.0f);
    living[1]->GetTransform().SetPosition(p + glm::vec3(1.0f, 0.0f, 0.0f));
    living[3]->GetTransform().SetPosition(p - glm::vec3(1.0f, 0.0f, 0.0f));
    EXPECT_EQ(registry.GetEnemyNearWithInRange(p, 50.0f), living[3]);
    living[3]->GetTransform().SetPosition(p - glm::vec3(1.5f, 0.0f, 0.0f));
    EXPECT_EQ(registry.GetEnemyNearWithInRange(p, 50.0f), living[1]);
    EXPECT_EQ(registry.GetEnemyListWithInRange(p, 1.0f), std::vector<fen::GameObject*>{living[1]});
    EXPECT_EQ(registry.GetEnemyNearWithInRange(glm::vec3(500.0f), 1.0f), nullptr);
    EXPECT_EQ(registry.GetEnemyRandomWithInRange(glm::vec3(500.0f), 1.0f), nullptr);
    std::set<fen::GameObject*> drawn;
    for (int i = 0; i < 200; ++i) {
        fen::GameObject* pick = registry.GetEnemyRandomWithInRange(from, 1000.0f);
        ASSERT_NE(std::find(living.begin(), living.end(), pick), living.end());
        drawn.insert(pick);
    }
    EXPECT_EQ(drawn.size(), living.size());

    field.InFrame([] { EnemyMilitaryManager::Instance().OnStageEnd(); });
    EXPECT_TRUE(registry.Militaries().Empty());
    EXPECT_EQ(registry.GetEnemyNearWithInRange(from, 1000.0f), nullptr);
}

// The stage preload's enemy step pools one copy per soldier of the stage's ships under the soldier's path; here
// the pool is filled the same way by hand, and the landings must take those copies instead of making new ones.
TEST(LandingTest, LandingsTakeThePreloadedCopies) {
    auto landThree = [](bool bPreload) {
        WaveField field({.routes = 3, .extraLength = 0.0f});
        for (std::int64_t troop : {81, 82, 83}) {
            AddTroop(troop, 12);
            AddSpawnRow(1, 0.0f, troop);
        }
        if (bPreload) {
            field.InFrame([] {
                for (int i = 0; i < 36; ++i) {
                    ObjectPoolManager::Instance().PreloadObj(kEnemyTemplate);
                }
            });
        }
        field.StartWave(1);
        field.Step(2);
        const std::size_t before = field.GetEngine().ObjectCount();
        field.Step(80);
        EXPECT_EQ(WaveField::ShipsAtSea(), 0u);
        std::size_t soldiers = 0;
        for (std::int64_t troop : {81, 82, 83}) {
            soldiers += WaveField::Landed(troop)->GetMilitarySolListByIndex().size();
            for (BattleCharUser* member : WaveField::Landed(troop)->GetMilitaryObjList()) {
                EXPECT_TRUE(member->OBJECT()->ActiveSelf());
            }
        }
        EXPECT_EQ(soldiers, 36u);
        return field.GetEngine().ObjectCount() - before;
    };
    // The objects of one character (the template with its bones).
    std::size_t perChar = 0;
    {
        WaveField field;
        const std::size_t before = field.GetEngine().ObjectCount();
        ObjectPoolManager::Instance().PreloadObj(kEnemyTemplate);
        perChar = field.GetEngine().ObjectCount() - before;
    }
    ASSERT_GT(perChar, 0u);
    const std::size_t fresh = landThree(false);
    const std::size_t pooled = landThree(true);
    EXPECT_EQ(fresh - pooled, 36 * perChar) << "every soldier came from the pool, no commander did";
}
