#pragma once
// AIProcessor: the brain of an enemy unit, a component on its character's object. It keeps the unit's combat
// record and runs its state machine; the enemy military forces its soldiers to march through ChangeState.

#include <cstdint>
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "battle/ai/BATTLE_ENEMY_INFO.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"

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
    AIProcessor* m_AIProcessor;
};

}  // namespace EnemyState

class AIProcessor : public fen::Component {
  public:
    AIProcessor();
    ~AIProcessor() override;

    // Fills the combat record from the enemy soldier row, keeps the character, goes idle and arms the weapon.
    void Init(BattleCharUser* battleChar, std::int64_t i64Kind);
    // Leaves the current state (exit) and enters targetState (entry); nothing when it already is the state and
    // bForce is false.
    void ChangeState(ENEMY_STATE targetState, bool bForce);
    bool IsCommander() const;
    // The character is going away: the processor stops acting on it.
    void ForgetBattleChar(const BattleCharUser* battleChar) {
        if (m_BattleChar == battleChar) {
            m_BattleChar = nullptr;
        }
    }
    // The object has an agent that is active and enabled.
    bool IsNavMeshOn() const;
    void OnMoveFollowCommander() { ChangeState(ENEMY_STATE::MOVE, true); }

    // One hit by a player unit: NONE when dead or outside a battle, BLOCKED, or ATTACK with the damage dealt and
    // the push started.
    ATTACK_RESULT OnAttacked(DefenderProcessor* attacker, std::int64_t i64Damage, glm::vec3 v3AttackedDir,
                             float fKnockBack);
    void OnDieProcess();
    // A push of five physics steps starts (again) with the last hit's direction and force.
    void OnKnockBack();
    void OnKnockBackProcess();
    bool IsKnockBackEnd() const;
    bool BlockAttackCheck() const;
    float GetBlockRate() const;
    SOUND_EFFECT_SORT GetAttackSoundSort() const;
    SOUND_EFFECT_SORT GetAttackBlockSoundSort() const;

    // The row's flags, read afresh; a missing row walks to its target and chases it, and never steps back.
    bool IsSearchMove() const;
    bool IsAttackMove() const;
    bool IsSearchBackStep() const;

    BattleCharUser* BATTLE_CHAR() const { return m_BattleChar; }
    Enemy::TargetSearchProcessor* TARGET_SEARCH_PROCESSOR() const { return m_TargetSearchProcessor.get(); }
    BATTLE_ENEMY_INFO* ENEMY_INFO() const { return m_EnemyInfo.get(); }
    ENEMY_STATE CURRENT_STATE() const { return m_CurrentState; }
    // The state object of a state, or null (NONE, DIE).
    EnemyState::StateBase* GetState(ENEMY_STATE state) const;
    glm::vec3 ATTACKED_DIR() const { return m_v3AttackedDir; }
    float ATTACKED_KNOCKBACK() const { return m_v3Attacked_KnockBack; }
    std::int32_t CURRENT_FORCE_FRAME() const { return m_iCurrentForceFrame; }

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;

  private:
    // The current state's object when the unit is alive and has one.
    EnemyState::StateBase* RunnableState() const;
    const TableSoldierEnemyData* Row() const;

    BattleCharUser* m_BattleChar = nullptr;
    std::map<ENEMY_STATE, std::unique_ptr<EnemyState::StateBase>> m_enemyStateDic;
    ENEMY_STATE m_CurrentState = ENEMY_STATE::NONE;
    std::unique_ptr<Enemy::TargetSearchProcessor> m_TargetSearchProcessor;
    std::unique_ptr<BATTLE_ENEMY_INFO> m_EnemyInfo;
    glm::vec3 m_v3AttackedDir{0.0f};
    float m_v3Attacked_KnockBack = 0.0f;
    std::int32_t m_iForceFrame = 5;
    std::int32_t m_iCurrentForceFrame = 0;
};
