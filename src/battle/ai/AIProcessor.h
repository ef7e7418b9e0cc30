#pragma once
// AIProcessor: the brain of an enemy unit, a component on its character's object. It keeps the unit's combat
// record and runs its state machine; the enemy military forces its soldiers to march through ChangeState.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "battle/ai/BATTLE_ENEMY_INFO.h"
#include "battle/ai/TargetSearch.h"
#include "battle/ai/UnitBrain.h"
#include "battle/ai/UnitState.h"
#include "gamedata/Define/Enums.h"

class AIProcessor;
class BattleCharUser;
class BattleMilitary_Enemy;
class DefenderProcessor;
class TableSoldierEnemyData;
namespace fen {
class GameObject;
}  // namespace fen

// The enemy side: its brain, states and records, and the steps of the shared brain, states and search that are the
// enemy's own.
struct EnemySide {
    using Processor = AIProcessor;
    using StateEnum = ENEMY_STATE;
    using StateBase = unitstate::UnitState<AIProcessor>;
    using Info = BATTLE_ENEMY_INFO;
    using Foe = DefenderProcessor;
    using Military = BattleMilitary_Enemy;
    static constexpr bool kPlayer = false;
    // A push leaves the body as it was moving.
    static constexpr bool kKnockBackStopsFirst = false;
    static constexpr ENEMY_STATE kIdle = ENEMY_STATE::IDLE;
    static constexpr ENEMY_STATE kMove = ENEMY_STATE::MOVE;
    static constexpr ENEMY_STATE kMoveAttackPos = ENEMY_STATE::MOVE_ATTACK_POS;
    static constexpr ENEMY_STATE kAttack = ENEMY_STATE::ATTACK;
    static constexpr ENEMY_STATE kBackStep = ENEMY_STATE::BACK_STEP;

    static BATTLE_ENEMY_INFO* InfoOf(const AIProcessor& processor);
    static std::int64_t KindOf(const BATTLE_ENEMY_INFO& info) { return info.i64Kind; }
    // A hit counts while the character lives.
    static bool CanBeHit(const AIProcessor& processor);
    static void OnHitTaken(const AIProcessor& /*processor*/, glm::vec3 /*v3Position*/) {}
    // The last enemy down ends the stage.
    static void OnDied(AIProcessor& processor);

    // The nearest seen player unit, else a building in the unit's own search (or attack) range.
    static fen::GameObject* FindFoe(fen::GameObject* center, bool bByAttackRange);
    // Anything a search would pick, a building too.
    static bool IsAnyInSight(BattleCharUser* battleChar);
    // Any target is measured by the attack range check.
    static bool IsRangeTarget(const fen::GameObject* target);
    // A target the approach follows and the back step steps from: a player unit, not a building.
    static bool IsUnitFoe(const fen::GameObject* target);
};

namespace Enemy {
// Answers the enemy unit's questions about foes by squad sight, with a building in its own range as the fallback.
using TargetSearchProcessor = unitstate::TargetSearch<EnemySide>;
}  // namespace Enemy

namespace EnemyState {
using StateBase = EnemySide::StateBase;
}  // namespace EnemyState

extern template class UnitBrain<EnemySide>;

class AIProcessor : public UnitBrain<EnemySide> {
  public:
    AIProcessor();
    ~AIProcessor() override;

    // Fills the combat record from the enemy soldier row, keeps the character, goes idle and arms the weapon.
    void Init(BattleCharUser* battleChar, std::int64_t i64Kind);
    void OnMoveFollowCommander() { ChangeState(ENEMY_STATE::MOVE, true); }

    // A hit, a death and a push (OnAttacked, OnDieProcess, OnKnockBack) run in UnitBrain, with EnemySide's steps.
    bool BlockAttackCheck() const;
    float GetBlockRate() const;
    SOUND_EFFECT_SORT GetAttackSoundSort() const;
    SOUND_EFFECT_SORT GetAttackBlockSoundSort() const;

    // The row's flags, read afresh; a missing row walks to its target and chases it, and never steps back.
    bool IsSearchMove() const;
    bool IsAttackMove() const;
    bool IsSearchBackStep() const;

    BATTLE_ENEMY_INFO* ENEMY_INFO() const { return m_EnemyInfo ? &*m_EnemyInfo : nullptr; }

  protected:
    void Awake() override;

  private:
    const TableSoldierEnemyData* Row() const;

    // Held in the brain itself: the states, weapons and searches read it every update.
    mutable std::optional<BATTLE_ENEMY_INFO> m_EnemyInfo;
};

inline BATTLE_ENEMY_INFO* EnemySide::InfoOf(const AIProcessor& processor) {
    return processor.ENEMY_INFO();
}
