#pragma once
// The battlefield of the character tests with the battle's layer matrix and player and enemy units on their layers.
// Hits go to the units' own hit rules: the tests read them off hit points, push and the block effect.

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/BattleFixture.h"
#include "battle/ai/AIProcessor.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/units/InGameInfo.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/core/Layers.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/runtime/Random.h"
#include "support/FrameProbes.h"

namespace combat_test {

// Enemy sorts with rows of their own: plenty of hit points, one never blocking, one always.
constexpr std::int64_t kFoe = 611;
constexpr std::int64_t kBlockingFoe = 612;
constexpr std::int64_t kFoeHP = 1000;

inline void AddFoeRow(std::int64_t kind, float fBlockRate) {
    auto row = std::make_unique<TableSoldierEnemyData>();
    row->i64Kind = kind;
    row->i64HP = kFoeHP;
    row->fAttackSpeed = 1.0f;
    row->fMoveSpeed = 3.0f;
    row->fMoveAniSpeed = 1.0f;
    row->fBlockRate = fBlockRate;
    row->sortType = ENEMY_SORT::INFANTRY;
    TableSoldierEnemyManager::Instance().SetData(std::move(row));
}

// The first copy in the effect pool (a block shows one), or null.
inline fen::GameObject* EffectCopy() {
    fen::GameObject* pool = fen::GameObject::Find("POOL_EFFECT");
    if (pool == nullptr || pool->GetTransform().ChildCount() == 0) {
        return nullptr;
    }
    return &pool->GetTransform().GetChild(0)->GetGameObject();
}

using fen::test::StepWatch;

// Every draw is the lowest: every shot stays exactly on its aim point.
class LowestRandom : public fen::Random {
  public:
    LowestRandom() : fen::Random(0) {}

  protected:
    std::uint64_t NextBits() override { return 0; }
};

class CombatField {
  public:
    CombatField() : m_player(true), m_enemy(false) {
        fen::Random::SetDefault(std::make_unique<LowestRandom>());
        fen::SetBattleLayerMatrix(*fen::PhysicsSystem::Find(field.GetEngine()));
        AddFoeRow(kFoe, 0.0f);
        AddFoeRow(kBlockingFoe, 100.0f);
    }
    ~CombatField() {
        EnemyMilitaryManager::Instance().Militaries().Clear();
        BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::NONE);
    }
    CombatField(const CombatField&) = delete;
    CombatField& operator=(const CombatField&) = delete;

    // The battle is on: hits count from now.
    void Fight() { BattleUtilManager::Instance().SetSTAGE_STATE(STAGE_STATE::STAGE_ING); }

    // A player unit of the sort with the given attack numbers, on layer "DEFENDER".
    BattleCharUser& Defender(glm::vec3 at, DEFENDER_SORT sort, std::int64_t attack = 7, float knockBack = 0.5f) {
        m_chars.push_back(field.MakeChar(m_player, at, true));
        BattleCharUser& battleChar = *m_chars.back();
        battleChar.OBJECT()->SetLayer(fen::Layers::NameToLayer(DefineManager::Instance().LAYER_DEFENDER));
        BATTLE_DEFENDER_INFO* info = battle_test::Processor(battleChar)->DEFENDER_INFO();
        info->SORT = sort;
        info->ATTACK = attack;
        info->ATTACK_KNOCK_BACK = knockBack;
        info->i64HP = kFoeHP;
        return battleChar;
    }

    // An enemy unit of the sort, on layer "ENEMY".
    BattleCharUser& Enemy(glm::vec3 at, ENEMY_SORT sort, std::int64_t kind = 0, std::int64_t attack = 9,
                          float knockBack = 0.25f) {
        m_chars.push_back(field.MakeChar(m_enemy, at, false));
        BattleCharUser& battleChar = *m_chars.back();
        fen::GameObject* obj = battleChar.OBJECT();
        obj->SetLayer(fen::Layers::NameToLayer(DefineManager::Instance().LAYER_ENEMY));
        AIProcessor& processor = obj->AddComponent<AIProcessor>();
        processor.Init(&battleChar, kind);
        processor.ENEMY_INFO()->SORT = sort;
        processor.ENEMY_INFO()->ATTACK = attack;
        processor.ENEMY_INFO()->ATTACK_KNOCK_BACK = knockBack;
        return battleChar;
    }

    // An enemy commander of a troop of its own in the enemy registry, standing still (its decisions off).
    AIProcessor& RegisteredFoe(std::int64_t id, glm::vec3 at, std::int64_t kind = kFoe) {
        auto owned = std::make_unique<BattleMilitary_Enemy>(id);
        BattleMilitary_Enemy* troop = owned.get();
        auto info = std::make_unique<INGAME_ENEMY_INFO>();
        info->SOLDIER_UNIQUE_ID = "foe-" + std::to_string(id);
        info->SetMILITARY_ID(id);
        auto battleChar = std::make_unique<BattleCharUser>();
        battleChar->InitChar(troop, "Character/Soldier/TestSol", at, 3.0f, glm::vec4(1.0f));
        battleChar->OBJECT()->SetLayer(fen::Layers::NameToLayer(DefineManager::Instance().LAYER_ENEMY));
        AIProcessor& processor = battleChar->OBJECT()->AddComponent<AIProcessor>();
        processor.Init(battleChar.get(), kind);
        processor.SetEnabled(false);
        info->SetSOLDIER(std::move(battleChar));
        troop->SetCommander(std::move(info));
        EnemyMilitaryManager::Instance().Militaries().Set(id, std::move(owned));
        return processor;
    }

    // A fixed-step watcher made now, after everything made so far.
    StepWatch& Watch() { return field.GetEngine().CreateObject("Watch").AddComponent<StepWatch>(); }

    battle_test::BattleField field;

  private:
    battle_test::FakeMilitary m_player;
    battle_test::FakeMilitary m_enemy;
    std::vector<std::unique_ptr<BattleCharUser>> m_chars;
};

inline fen::Animator* AnimatorOf(BattleCharUser& battleChar) {
    return battleChar.OBJECT()->GetComponent<fen::Animator>();
}

}  // namespace combat_test
