#pragma once
// DefenderProcessor: the brain of a player unit (the king, a hero, a soldier), a component on its character's
// object. It runs a small state machine over the unit's character: idle and search, walk to the military's tile
// (ignoring foes for the first 3 s), walk off for an exploration. It orders the character's movement and animation
// and never moves the object itself. Its timers count the engine's frame time, which the game's time scale does
// not touch.

#include <cstdint>
#include <map>
#include <memory>

#include <glm/vec3.hpp>

#include "battle/ai/BATTLE_DEFENDER_INFO.h"
#include "battle/ai/UnitBrain.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Ref.h"

namespace fen {
class AudioSource;
}  // namespace fen

class AIProcessor;
class BattleCharUser;
class DefenderProcessor;

namespace Defender {

// Answers the player unit's questions about foes by squad sight; it keeps nothing but a count of its searches.
class TargetSearchProcessor {
  public:
    explicit TargetSearchProcessor(DefenderProcessor* defenderProcessor) : m_DefenderProcessor(defenderProcessor) {}

    // Looks for the nearest foe in squad sight; when found it becomes the target and the unit approaches it.
    void SearchAttackTarget();
    // The foe a search would pick, or null.
    fen::GameObject* GetSearchAttackTargetNearEnemy() const;
    // The unit's own character: searches are centred on it.
    BattleCharUser* GetSearchCenterBattleChar() const;
    bool IsTargetInSearchRange() const;
    bool IsCurrentTargetInSearchRange() const;
    fen::GameObject* GetNearEnemyByAttackRange() const;
    bool IsTargetInAttackRange() const;

    // Searches run so far.
    std::int64_t SearchCount() const { return m_iSearchCount; }

  private:
    DefenderProcessor* m_DefenderProcessor;
    std::int64_t m_iSearchCount = 0;
};

}  // namespace Defender

namespace Defender_State {

class StateBase {
  public:
    explicit StateBase(DefenderProcessor* defenderProcessor) : m_DefenderProcessor(defenderProcessor) {}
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
    DefenderProcessor* Processor() const { return m_DefenderProcessor; }

    DefenderProcessor* m_DefenderProcessor;
};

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

extern template class UnitBrain<DEFENDER_STATE, Defender_State::StateBase>;

class DefenderProcessor : public UnitBrain<DEFENDER_STATE, Defender_State::StateBase> {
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
    // One hit by an enemy unit: NONE when dead or outside a battle, BLOCKED, or ATTACK with the damage dealt and
    // the push started.
    ATTACK_RESULT OnAttacked(AIProcessor* attacker, std::int64_t i64Damage, glm::vec3 v3AttackedDir, float fKnockBack);
    // Dies where it stands; a dead hero of the tipping sorts falls over, and the king's death loses the battle.
    void OnDieProcess();
    void OnKnockBack();
    bool BlockAttackCheck() const;
    SOUND_EFFECT_SORT GetAttackSoundSort() const;
    SOUND_EFFECT_SORT GetAttackedSound() const;
    SOUND_EFFECT_SORT GetAttackBlockSoundSort() const;
    // The row's flags, read afresh: a soldier's row, a hero's at its saved level (the walk and chase flags) or at
    // level 1 (the back step and the walk home).
    bool IsSearchMove() const;
    bool IsAttackMove() const;
    bool IsSearchBackStep() const;
    bool IsAttackReturnTile() const;
    // How far the unit stands from its military's own tile on the ground; 0 without a tile.
    float GetOwnTileDistanceXZ() const;
    // ---- end of fighting ----

    Defender::TargetSearchProcessor* TARGET_SEARCH_PROCESSOR() const { return m_TargetSearchProcessor.get(); }
    BATTLE_DEFENDER_INFO* DEFENDER_INFO() const { return m_DefenderInfo.get(); }
    // The walking sound now playing, or null.
    fen::AudioSource* WalkSound() const;

  protected:
    void Awake() override;
    // The current state's fixed step, the push, then the walking sound.
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    std::unique_ptr<Defender::TargetSearchProcessor> m_TargetSearchProcessor;
    std::unique_ptr<BATTLE_DEFENDER_INFO> m_DefenderInfo;
    fen::Ref<fen::AudioSource> m_WalkSound;
};
