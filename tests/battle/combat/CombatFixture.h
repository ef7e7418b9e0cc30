#pragma once
// The battlefield of the character tests with the battle's layer matrix, player and enemy units on their layers,
// and fake hit rules that record every hit and answer a chosen result.

#include <cstdint>
#include <memory>
#include <vector>

#include <glm/vec3.hpp>

#include "battle/BattleFixture.h"
#include "battle/ai/AIProcessor.h"
#include "battle/combat/CombatLinks.h"
#include "gamedata/Define/DefineManager.h"
#include "platform/core/Layers.h"
#include "platform/physics/LayerMatrix.h"
#include "platform/physics/PhysicsSystem.h"
#include "platform/runtime/Random.h"
#include "support/FrameProbes.h"

namespace combat_test {

struct Hit {
    fen::GameObject* target = nullptr;
    fen::GameObject* attacker = nullptr;
    std::int64_t damage = 0;
    glm::vec3 dir{0.0f};
    float knockBack = 0.0f;
};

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
        CombatLinks& links = CombatLinks::Instance();
        links.EnemyOnAttacked = [this](AIProcessor& target, DefenderProcessor& attacker, std::int64_t damage,
                                       glm::vec3 dir, float knockBack) {
            hits.push_back({&target.GetGameObject(), &attacker.GetGameObject(), damage, dir, knockBack});
            return result;
        };
        links.DefenderOnAttacked = [this](DefenderProcessor& target, AIProcessor& attacker, std::int64_t damage,
                                          glm::vec3 dir, float knockBack) {
            hits.push_back({&target.GetGameObject(), &attacker.GetGameObject(), damage, dir, knockBack});
            return result;
        };
    }

    // A player unit of the sort with the given attack numbers, on layer "DEFENDER".
    BattleCharUser& Defender(glm::vec3 at, DEFENDER_SORT sort, std::int64_t attack = 7, float knockBack = 0.5f) {
        m_chars.push_back(field.MakeChar(m_player, at, true));
        BattleCharUser& battleChar = *m_chars.back();
        battleChar.OBJECT()->SetLayer(fen::Layers::NameToLayer(DefineManager::Instance().LAYER_DEFENDER));
        BATTLE_DEFENDER_INFO* info = battle_test::Processor(battleChar)->DEFENDER_INFO();
        info->SORT = sort;
        info->ATTACK = attack;
        info->ATTACK_KNOCK_BACK = knockBack;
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

    // A fixed-step watcher made now, after everything made so far.
    StepWatch& Watch() { return field.GetEngine().CreateObject("Watch").AddComponent<StepWatch>(); }

    battle_test::BattleField field;
    std::vector<Hit> hits;
    ATTACK_RESULT result = ATTACK_RESULT::ATTACK;

  private:
    battle_test::FakeMilitary m_player;
    battle_test::FakeMilitary m_enemy;
    std::vector<std::unique_ptr<BattleCharUser>> m_chars;
};

inline fen::Animator* AnimatorOf(BattleCharUser& battleChar) {
    return battleChar.OBJECT()->GetComponent<fen::Animator>();
}

}  // namespace combat_test
