#pragma once
// AIProcessor: the brain of an enemy unit, a component on its character's object. It keeps the unit's combat
// record and runs its state machine; the enemy military forces its soldiers to march through ChangeState.

#include <cstdint>
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "battle/ai/BATTLE_ENEMY_INFO.h"
#include "battle/ai/UnitBrain.h"
#include "gamedata/Define/Enums.h"

class AIProcessor;
class BattleCharUser;
class DefenderProcessor;
class TableSoldierEnemyData;
namespace fen {
class GameObject;
}  // namespace fen

namespace Enemy {

// Answers the enemy unit's questions about foes by squad sight, with a building in its own range as the fallback;
// it keeps nothing of its own.
class TargetSearchProcessor {
  public:
    explicit TargetSearchProcessor(AIProcessor* aiProcessor) : m_AIProcessor(aiProcessor) {}

    // Looks for a target; when found it becomes ATTACK_TARGET, the walk stops and the unit approaches it.
    bool SearchAttackTarget();
    // The target a search would pick: the nearest seen player unit, else a building; null when none.
    fen::GameObject* GetSearchAttackTargetNearTarget() const;
    // The unit's own character: searches are centred on it.
    BattleCharUser* GetSearchCenterBattleChar() const;
    bool IsTargetInSearchRange() const;
    // The squad still sees the current target (never a building).
    bool IsCurrentTargetInSearchRange() const;
    // The target a search with attack ranges would pick.
    fen::GameObject* GetNearEnemyByAttackRange() const;
    // The current target is within the unit's own attack range.
    bool IsTargetInAttackRange() const;

  private:
    AIProcessor* m_AIProcessor;
};

}  // namespace Enemy

namespace EnemyState {

class StateBase {
  public:
    explicit StateBase(AIProcessor* aiProcessor) : m_AIProcessor(aiProcessor) {}
    virtual ~StateBase() = default;
    StateBase(const StateBase&) = delete;
    StateBase& operator=(const StateBase&) = delete;

    virtual void OnEnter() = 0;
    virtual void OnUpdate() = 0;
    virtual void OnFixedUpdate() {}
    virtual void OnLateUpdate() {}
    virtual void OnExit() = 0;

  protected:
    // The brain, for the states both sides share.
    AIProcessor* Processor() const { return m_AIProcessor; }

    AIProcessor* m_AIProcessor;
};

}  // namespace EnemyState

extern template class UnitBrain<ENEMY_STATE, EnemyState::StateBase>;

class AIProcessor : public UnitBrain<ENEMY_STATE, EnemyState::StateBase> {
  public:
    AIProcessor();
    ~AIProcessor() override;

    // Fills the combat record from the enemy soldier row, keeps the character, goes idle and arms the weapon.
    void Init(BattleCharUser* battleChar, std::int64_t i64Kind);
    void OnMoveFollowCommander() { ChangeState(ENEMY_STATE::MOVE, true); }

    // One hit by a player unit: NONE when dead or outside a battle, BLOCKED, or ATTACK with the damage dealt and
    // the push started.
    ATTACK_RESULT OnAttacked(DefenderProcessor* attacker, std::int64_t i64Damage, glm::vec3 v3AttackedDir,
                             float fKnockBack);
    void OnDieProcess();
    // A push of five physics steps starts (again) with the last hit's direction and force.
    void OnKnockBack();
    bool BlockAttackCheck() const;
    float GetBlockRate() const;
    SOUND_EFFECT_SORT GetAttackSoundSort() const;
    SOUND_EFFECT_SORT GetAttackBlockSoundSort() const;

    // The row's flags, read afresh; a missing row walks to its target and chases it, and never steps back.
    bool IsSearchMove() const;
    bool IsAttackMove() const;
    bool IsSearchBackStep() const;

    Enemy::TargetSearchProcessor* TARGET_SEARCH_PROCESSOR() const { return m_TargetSearchProcessor.get(); }
    BATTLE_ENEMY_INFO* ENEMY_INFO() const { return m_EnemyInfo.get(); }

  protected:
    void Awake() override;

  private:
    const TableSoldierEnemyData* Row() const;

    std::unique_ptr<Enemy::TargetSearchProcessor> m_TargetSearchProcessor;
    std::unique_ptr<BATTLE_ENEMY_INFO> m_EnemyInfo;
};
