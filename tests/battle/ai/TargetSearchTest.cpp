// Squad sight: the list operations, the nearest pick and its tie rule, the records' sight, and the index against
// the nested loops on seeded layouts with planted ties, duplicates, dead members and destroyed objects, the index's
// own and others.

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/TargetSearchIndex.h"
#include "battle/units/MilitaryFixture.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/Engine.h"
#include "platform/runtime/Random.h"

using namespace military_test;

namespace {

int g_iNextEnemyId = 100;

std::unique_ptr<INGAME_ENEMY_INFO> Member(BattleMilitary_Enemy& military, int spot) {
    auto info = std::make_unique<INGAME_ENEMY_INFO>();
    info->SOLDIER_UNIQUE_ID = "enemy-" + std::to_string(military.MILITARY_ID()) + "-" + std::to_string(spot);
    info->SetMILITARY_ID(military.MILITARY_ID());
    info->SetMILITARY_POS_IDX(spot);
    auto battleChar = std::make_unique<BattleCharUser>();
    battleChar->InitChar(&military, "Character/Soldier/TestSol", glm::vec3(0.0f), 2.0f, glm::vec4(1.0f));
    battleChar->OBJECT()->AddComponent<AIProcessor>().Init(battleChar.get(), 0);
    info->SetSOLDIER(std::move(battleChar));
    return info;
}

BattleMilitary_Enemy& Land(int soldiers) {
    const int id = g_iNextEnemyId++;
    auto military = std::make_unique<BattleMilitary_Enemy>(id);
    BattleMilitary_Enemy& out = *military;
    out.SetCommander(Member(out, 0));
    for (int i = 0; i < soldiers; ++i) {
        out.AddNewSol(Member(out, i + 1));
    }
    EnemyMilitaryManager::Instance().Militaries().Set(id, std::move(military));
    return out;
}

BATTLE_ENEMY_INFO* EnemyInfo(BattleCharUser* unit) {
    return unit->OBJECT()->GetComponent<AIProcessor>()->ENEMY_INFO();
}
BATTLE_DEFENDER_INFO* DefenderInfo(BattleCharUser* unit) {
    return unit->OBJECT()->GetComponent<DefenderProcessor>()->DEFENDER_INFO();
}
void Place(BattleCharUser* unit, glm::vec3 at) {
    unit->OBJECT()->GetTransform().SetPosition(at);
}

// The field, the player's militaries (king and heroes with soldiers) and the index watched side by side.
class SquadSight : public ::testing::Test {
  protected:
    void SetUp() override {
        m_field = std::make_unique<MilitaryField>();
        TargetSearchIndex::Instance().SetSideBySide(true);
    }
    void TearDown() override { EXPECT_EQ(TargetSearchIndex::Instance().MismatchCount(), 0); }

    void Build(int heroes, int soldiers) {
        MilitaryField::SaveHeroes(heroes, soldiers);
        m_field->InitMilitary();
    }
    static std::vector<BattleCharUser*> Units(std::int64_t militaryId) {
        return MilitaryField::Military(militaryId)->GetMilitaryObjList();
    }
    // The king with one soldier, each seeing 10 around, and the landed members of troop 1.
    std::pair<std::vector<BattleCharUser*>, std::vector<BattleCharUser*>> KingAndOneTroop() {
        Build(1, 1);
        std::vector<BattleCharUser*> king = Units(1);
        for (BattleCharUser* unit : king) {
            DefenderInfo(unit)->SEARCH_RANGE = 10.0f;
        }
        return {king, Land(1).GetMilitaryObjList()};
    }

    std::unique_ptr<MilitaryField> m_field;
};

TEST_F(SquadSight, AFoeSeenOnlyByAFarMemberIsFoundAndADeadMembersSightIsLost) {
    Build(1, 2);
    const std::vector<BattleCharUser*> king = Units(1);
    ASSERT_EQ(king.size(), 3u);
    BattleMilitary_Enemy& troop = Land(0);
    BattleCharUser* foe = troop.GetCommanderBattleChar();
    for (BattleCharUser* unit : king) {
        DefenderInfo(unit)->SEARCH_RANGE = 3.0f;
        DefenderInfo(unit)->ATTACK_RANGE = 1.0f;
    }
    Place(king[0], {0, 0, 0});
    Place(king[1], {1, 0, 0});
    Place(king[2], {20, 0, 0});
    Place(foe, {22, 0, 0});
    EnemyInfo(foe)->SEARCH_RANGE = 1.0f;

    BattleUtilManager& util = BattleUtilManager::Instance();
    fen::GameObject* searcher = king[0]->OBJECT();
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(searcher), foe->OBJECT());
    EXPECT_EQ(util.GetMilitaryTargetNearEnemyByAttackRange(searcher), nullptr);
    Defender::TargetSearchProcessor* search = searcher->GetComponent<DefenderProcessor>()->TARGET_SEARCH_PROCESSOR();
    EXPECT_TRUE(search->IsTargetInSearchRange());
    DefenderInfo(king[0])->SetATTACK_TARGET(foe->OBJECT());
    EXPECT_TRUE(search->IsCurrentTargetInSearchRange());
    // The enemy sees nobody with its own range of 1.
    EXPECT_EQ(util.GetMilitaryTargetNearDefender(foe->OBJECT(), false), nullptr);

    // Moves alone: the same squads see from where they stand now, whoever moved.
    Place(king[2], {10, 0, 0});
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(searcher), nullptr);
    Place(foe, {12, 0, 0});
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(searcher), foe->OBJECT());
    EXPECT_TRUE(search->IsCurrentTargetInSearchRange());
    Place(king[2], {20, 0, 0});
    Place(foe, {22, 0, 0});

    king[2]->OnDie();
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(searcher), nullptr);
    EXPECT_FALSE(search->IsTargetInSearchRange());
    EXPECT_FALSE(search->IsCurrentTargetInSearchRange());
    const auto list = util.GetMilitaryTargetEnemyList(searcher, false);
    ASSERT_TRUE(list.has_value());
    EXPECT_TRUE(list->empty());
}

TEST_F(SquadSight, TiesGoToTheLaterEntryAndDuplicatesStayInTheList) {
    const auto [king, foes] = KingAndOneTroop();
    Place(king[0], {0, 0, 0});
    Place(king[1], {0, 0, 5});
    // Both foes 3 from the king: the soldier of the troop comes later in the registry.
    Place(foes[0], {3, 0, 0});
    Place(foes[1], {-3, 0, 0});
    BattleUtilManager& util = BattleUtilManager::Instance();
    const auto list = util.GetMilitaryTargetEnemyList(king[0]->OBJECT(), false);
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->size(), 4u);  // each foe once per member
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(king[0]->OBJECT()), foes[1]->OBJECT());
    EXPECT_EQ(BattleUtilManager::GetNearObj(king[0]->OBJECT(), std::nullopt), nullptr);
    EXPECT_EQ(BattleUtilManager::GetNearObj(nullptr, list), nullptr);
}

// From a searcher at no number every distance compares false both ways, so the list's first foe stays; from one at
// infinity all are equal, so the last wins.
TEST_F(SquadSight, ASearcherStandingNowhereGetsTheListsAnswer) {
    const auto [king, foes] = KingAndOneTroop();
    Place(king[1], {0, 0, 0});
    Place(foes[0], {3, 0, 0});
    Place(foes[1], {-2, 0, 0});
    BattleUtilManager& util = BattleUtilManager::Instance();
    Place(king[0], {std::nanf(""), 0, 0});
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(king[0]->OBJECT()), foes[0]->OBJECT());
    Place(king[0], {std::numeric_limits<float>::infinity(), 0, 0});
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(king[0]->OBJECT()), foes[1]->OBJECT());
    Place(king[0], {1, 0, 0});
    EXPECT_EQ(util.GetMilitaryTargetNearEnemy(king[0]->OBJECT()), foes[0]->OBJECT());
}

TEST_F(SquadSight, AnEnemyWithoutAMilitaryOrMembersSeesNothing) {
    Build(1, 0);
    BattleUtilManager& util = BattleUtilManager::Instance();
    EXPECT_FALSE(util.GetMilitaryTargetDefenderList(nullptr, false).has_value());
    fen::GameObject& loose = m_field->GetEngine().CreateObject("Loose");
    EXPECT_FALSE(util.GetMilitaryTargetDefenderList(&loose, false).has_value());
    EXPECT_EQ(util.FindEnemyMilitaryAttackTarget(&loose, false), nullptr);
    EXPECT_FALSE(BattleUtilManager::GetTargetListInRange<BattleCharUser>(glm::vec3(0.0f), 5.0f).has_value());
    EXPECT_EQ(BattleUtilManager::GetTargetListInRange<DefenderProcessor>(glm::vec3(0.0f), 100.0f)->size(), 1u);
    EXPECT_TRUE(BattleUtilManager::GetTargetListInRange<AIProcessor>(glm::vec3(0.0f), 100.0f)->empty());
}

// Seeded layouts: every unit asks every question, the index and the nested loops side by side. Exact ties are
// planted by mirroring foes about a searcher; some members die and some objects are destroyed between rounds.
TEST_F(SquadSight, TheIndexGivesTheNestedLoopsAnswersOnSeededLayouts) {
    Build(3, 4);
    std::vector<BattleMilitary_Enemy*> troops;
    for (int t = 0; t < 3; ++t) {
        troops.push_back(&Land(4));
    }
    BattleUtilManager& util = BattleUtilManager::Instance();
    TargetSearchIndex& index = TargetSearchIndex::Instance();
    for (std::uint64_t seed = 1; seed <= 12; ++seed) {
        fen::Random random(seed);
        std::vector<BattleCharUser*> players;
        std::vector<BattleCharUser*> enemies;
        for (std::int64_t id = 1; id <= 3; ++id) {
            for (BattleCharUser* unit : Units(id)) {
                players.push_back(unit);
            }
        }
        for (BattleMilitary_Enemy* troop : troops) {
            for (BattleCharUser* unit : troop->GetMilitaryObjList()) {
                enemies.push_back(unit);
            }
        }
        const float ranges[] = {2.0f, 4.0f, 6.0f};
        auto grid = [&] { return static_cast<float>(random.Range(-8, 9)); };
        for (BattleCharUser* unit : players) {
            if (unit->OBJECT() == nullptr) {
                continue;
            }
            DefenderInfo(unit)->SEARCH_RANGE = ranges[random.NextInt(3)];
            DefenderInfo(unit)->ATTACK_RANGE = ranges[random.NextInt(2)];
            Place(unit, {grid(), 0.0f, grid()});
        }
        for (std::size_t i = 0; i < enemies.size(); ++i) {
            BattleCharUser* unit = enemies[i];
            if (unit->OBJECT() == nullptr) {
                continue;
            }
            EnemyInfo(unit)->SEARCH_RANGE = ranges[random.NextInt(3)];
            EnemyInfo(unit)->ATTACK_RANGE = ranges[random.NextInt(2)];
            // Every other foe mirrors the previous one about a player unit: an exact tie for it.
            if (i % 2 == 1 && players[i % players.size()]->OBJECT() != nullptr && enemies[i - 1]->OBJECT() != nullptr) {
                const glm::vec3 c = players[i % players.size()]->OBJECT()->GetTransform().Position();
                const glm::vec3 p = enemies[i - 1]->OBJECT()->GetTransform().Position();
                Place(unit, c + (c - p));
            } else {
                Place(unit, {grid(), 0.0f, grid()});
            }
        }
        // A death on each side, and later a destroyed object, change who sees.
        if (seed % 3 == 0) {
            players[seed % players.size()]->OnDie();
            enemies[seed % enemies.size()]->OnDie();
        }
        if (seed == 7) {
            fen::DestroyImmediate(players[1]->OBJECT());
            fen::DestroyImmediate(enemies[2]->OBJECT());
        }
        auto ask = [&](BattleCharUser* unit, bool bEnemy) {
            fen::GameObject* obj = unit->OBJECT();
            if (obj == nullptr) {
                return;
            }
            if (bEnemy) {
                Enemy::TargetSearchProcessor* search = obj->GetComponent<AIProcessor>()->TARGET_SEARCH_PROCESSOR();
                EXPECT_EQ(util.GetMilitaryTargetNearDefender(obj, false),
                          BattleUtilManager::GetNearObj(obj, util.GetMilitaryTargetDefenderList(obj, false)));
                EXPECT_EQ(util.GetMilitaryTargetNearDefender(obj, true),
                          BattleUtilManager::GetNearObj(obj, util.GetMilitaryTargetDefenderList(obj, true)));
                for (BattleCharUser* target : players) {
                    EnemyInfo(unit)->SetATTACK_TARGET(target->OBJECT());
                    search->IsCurrentTargetInSearchRange();
                }
            } else {
                Defender::TargetSearchProcessor* search =
                    obj->GetComponent<DefenderProcessor>()->TARGET_SEARCH_PROCESSOR();
                EXPECT_EQ(util.GetMilitaryTargetNearEnemy(obj),
                          BattleUtilManager::GetNearObj(obj, util.GetMilitaryTargetEnemyList(obj, false)));
                EXPECT_EQ(util.GetMilitaryTargetNearEnemyByAttackRange(obj),
                          BattleUtilManager::GetNearObj(obj, util.GetMilitaryTargetEnemyList(obj, true)));
                search->IsTargetInSearchRange();
                for (BattleCharUser* target : enemies) {
                    DefenderInfo(unit)->SetATTACK_TARGET(target->OBJECT());
                    search->IsCurrentTargetInSearchRange();
                }
            }
        };
        const std::int64_t builds = index.BuildCount();
        for (BattleCharUser* unit : players) {
            ask(unit, false);
        }
        // Between the sides' questions an object the index does not hold goes (an arrow), and on one seed the
        // object of a unit whose character stays: the answers stay the nested loops'.
        fen::DestroyImmediate(&m_field->GetEngine().CreateObject("Arrow"));
        if (fen::GameObject* obj = enemies[5]->OBJECT(); seed == 10 && obj != nullptr) {
            fen::DestroyImmediate(obj);
        }
        for (BattleCharUser* unit : enemies) {
            ask(unit, true);
        }
        // One squad's sight serves all its members: at most one build per military and range kind.
        EXPECT_LE(index.BuildCount() - builds, 2 * (3 + 3)) << seed;
    }
}

}  // namespace
