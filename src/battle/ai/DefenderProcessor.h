#pragma once
// DefenderProcessor: the brain of a player unit (the king, a hero, a soldier), a component on its character's
// object. It runs a small state machine over the unit's character: idle and search, walk to the military's tile
// (ignoring foes for the first 3 s), walk off for an exploration. It orders the character's movement and animation
// and never moves the object itself. Its timers count the engine's frame time, which the game's time scale does
// not touch.

#include <cstdint>
#include <map>
#include <memory>
#include <optional>

#include <glm/vec3.hpp>

#include "battle/ai/BATTLE_DEFENDER_INFO.h"
#include "battle/ai/TargetSearch.h"
#include "battle/ai/UnitBrain.h"
#include "battle/ai/UnitState.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"

namespace fen {
class AudioSource;
}  // namespace fen

class AIProcessor;
class BattleCharUser;
class BattleMilitary_Defender;
class DefenderProcessor;

// The player side: its brain, states and records, and the steps of the shared brain, states and search that are
// the player's own.
struct DefenderSide {
    using Processor = DefenderProcessor;
    using StateEnum = DEFENDER_STATE;
    using StateBase = unitstate::UnitState<DefenderProcessor>;
    using Info = BATTLE_DEFENDER_INFO;
    using Foe = AIProcessor;
    using Military = BattleMilitary_Defender;
    static constexpr bool kPlayer = true;
    // A push first makes the body kinematic for a moment, which drops what it was moving with.
    static constexpr bool kKnockBackStopsFirst = true;
    static constexpr DEFENDER_STATE kIdle = DEFENDER_STATE::IDLE;
    static constexpr DEFENDER_STATE kMove = DEFENDER_STATE::MOVE;
    static constexpr DEFENDER_STATE kMoveAttackPos = DEFENDER_STATE::MOVE_ATTACK_POS;
    static constexpr DEFENDER_STATE kAttack = DEFENDER_STATE::ATTACK;
    static constexpr DEFENDER_STATE kBackStep = DEFENDER_STATE::BACK_STEP;

    static BATTLE_DEFENDER_INFO* InfoOf(const DefenderProcessor& processor);
    static std::int64_t KindOf(const BATTLE_DEFENDER_INFO& info) { return info.i64KIND; }
    // A hit counts while the unit is not dead and has its record.
    static bool CanBeHit(const DefenderProcessor& processor);
    // The unit's cry of pain, when the hit was not blocked.
    static void OnHitTaken(const DefenderProcessor& processor, glm::vec3 v3Position);
    // A dead hero of the tipping sorts falls over, and the king's death loses the battle.
    static void OnDied(DefenderProcessor& processor);

    // The nearest seen enemy unit; no building fallback.
    static fen::GameObject* FindFoe(fen::GameObject* center, bool bByAttackRange);
    // Any enemy unit the squad sees.
    static bool IsAnyInSight(BattleCharUser* battleChar);
    // Only an enemy unit is measured by the attack range check.
    static bool IsRangeTarget(const fen::GameObject* target);
    // A target the approach follows and the back step steps from: the player's searches find only enemy units.
    static bool IsUnitFoe(const fen::GameObject* target) { return target != nullptr; }
};

namespace Defender {
// Answers the player unit's questions about foes by squad sight.
using TargetSearchProcessor = unitstate::TargetSearch<DefenderSide>;
}  // namespace Defender

namespace Defender_State {

using StateBase = DefenderSide::StateBase;

// Stands and searches; no march of its own.
class StateIdle : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override {}
};

// Walks to the military's tile: the commander leads, a soldier follows; foes are ignored for the first 3 s.
class StateMove : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override;

    // Seconds walked in this visit.
    float MoveStateProgressTime() const { return m_fMoveStateProgressTime; }

  private:
    float m_fMoveStatePreserveTime = 3.0f;
    float m_fMoveStateProgressTime = 0.0f;
};

// Leaves the field for an exploration: the squad walks to the tile by the castle and is taken off there.
class StateExplore : public StateBase {
  public:
    using StateBase::StateBase;
    void OnEnter() override;
    void OnUpdate() override;
    void OnExit() override {}
};

}  // namespace Defender_State

extern template class UnitBrain<DefenderSide>;

class DefenderProcessor : public UnitBrain<DefenderSide> {
  public:
    DefenderProcessor();
    ~DefenderProcessor() override;

    // Fills the combat record from the rows, keeps the character, goes idle and arms the weapon.
    void Init(BattleCharUser* battleChar, DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64MilitaryHeroKind);
    // Stats re-filled, hit points full, state IDLE set directly; the walking speed and avoidance back to normal.
    void Refresh();
    // The commander's move order: the target kept and MOVE entered again.
    void OnMoveTarget(glm::vec3 v3TargetPos);
    // A soldier follows its commander's walk.
    void OnMoveFollowCommander() { ChangeState(DEFENDER_STATE::MOVE, true); }
    // Each physics step: one walking sound follows the unit while it walks and stops once it halts.
    void OnMoveSoundProcess();

    SOUND_EFFECT_SORT GetWalkSoundSort() const;

    // ---- fighting (DefenderProcessorCombat.cpp) ----
    // A hit, a death and a push (OnAttacked, OnDieProcess, OnKnockBack) run in UnitBrain, with DefenderSide's
    // steps.
    bool BlockAttackCheck() const;
    SOUND_EFFECT_SORT GetAttackSoundSort() const;
    SOUND_EFFECT_SORT GetAttackedSound() const;
    SOUND_EFFECT_SORT GetAttackBlockSoundSort() const;
    // The row's flags: a soldier's row, a hero's at its saved level (the walk and chase flags, kept) or at level 1
    // (the back step and the walk home, read afresh).
    bool IsSearchMove() const;
    bool IsAttackMove() const;
    bool IsSearchBackStep() const;
    bool IsAttackReturnTile() const;
    // How far the unit stands from its military's own tile on the ground; 0 without a tile.
    float GetOwnTileDistanceXZ() const;
    // ---- end of fighting ----

    BATTLE_DEFENDER_INFO* DEFENDER_INFO() const { return m_DefenderInfo ? &*m_DefenderInfo : nullptr; }
    // The walking sound now playing, or null.
    fen::AudioSource* WalkSound() const;

  protected:
    void Awake() override;
    // The current state's fixed step, the push, then the walking sound.
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    // Held in the brain itself: the states, weapons and searches read it every update.
    mutable std::optional<BATTLE_DEFENDER_INFO> m_DefenderInfo;
    fen::Ref<fen::AudioSource> m_WalkSound;
    // What the unit's row (a soldier's, a hero's at its saved level) says that is asked every frame or physics
    // step: the walking sound's sort and the walk and chase flags.
    struct RowFacts {
        SOUND_EFFECT_SORT walkSound = SOUND_EFFECT_SORT::NONE;
        bool bSearchMove = true;
        bool bAttackMove = true;
    };
    // The row's facts, or null without info or a row; read again only after a table read or a change to the saved
    // heroes, or for another kind. A missing row is asked (and logged) again each time.
    const RowFacts* KeptRowFacts() const;
    struct RowFactsOf {
        bool bKept = false;
        DEFENDER_TYPE type = DEFENDER_TYPE::SOLDIER;
        std::int64_t i64Kind = 0;
        std::uint64_t tables = 0;
        std::uint64_t saved = 0;
        RowFacts facts;
    };
    mutable RowFactsOf m_RowFactsOf;
};

inline BATTLE_DEFENDER_INFO* DefenderSide::InfoOf(const DefenderProcessor& processor) {
    return processor.DEFENDER_INFO();
}
