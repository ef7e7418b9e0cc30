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
#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"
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

class DefenderProcessor : public fen::Component {
  public:
    DefenderProcessor();
    ~DefenderProcessor() override;

    // Fills the combat record from the rows, keeps the character, goes idle and arms the weapon.
    void Init(BattleCharUser* battleChar, DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64MilitaryHeroKind);
    // Leaves the current state (exit) and enters targetState (entry); nothing when it already is the state and
    // bForce is false.
    void ChangeState(DEFENDER_STATE targetState, bool bForce);
    // Stats re-filled, hit points full, state IDLE set directly; the walking speed and avoidance back to normal.
    void Refresh();
    // The commander's move order: the target kept and MOVE entered again.
    void OnMoveTarget(glm::vec3 v3TargetPos);
    // A soldier follows its commander's walk.
    void OnMoveFollowCommander() { ChangeState(DEFENDER_STATE::MOVE, true); }
    bool IsCommander() const;
    // The character is going away: the processor stops acting on it.
    void ForgetBattleChar(const BattleCharUser* battleChar) {
        if (m_BattleChar == battleChar) {
            m_BattleChar = nullptr;
        }
    }
    // The object has an agent that is active and enabled.
    bool IsNavMeshOn() const;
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
    void OnKnockBackProcess();
    bool IsKnockBackEnd() const;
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
    std::int32_t CURRENT_FORCE_FRAME() const { return m_iCurrentForceFrame; }
    // ---- end of fighting ----

    BattleCharUser* BATTLE_CHAR() const { return m_BattleChar; }
    Defender::TargetSearchProcessor* TARGET_SEARCH_PROCESSOR() const { return m_TargetSearchProcessor.get(); }
    BATTLE_DEFENDER_INFO* DEFENDER_INFO() const { return m_DefenderInfo.get(); }
    DEFENDER_STATE CURRENT_STATE() const { return m_CurrentState; }
    // The state object of a state, or null (NONE, DIE).
    Defender_State::StateBase* GetState(DEFENDER_STATE state) const;
    glm::vec3 ATTACKED_DIR() const { return m_v3AttackedDir; }
    float ATTACKED_KNOCKBACK() const { return m_v3Attacked_KnockBack; }
    // The walking sound now playing, or null.
    fen::AudioSource* WalkSound() const;

  protected:
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    void FixedUpdate() override;
    void OnDestroy() override;

  private:
    // The current state's object when the unit is alive and has one.
    Defender_State::StateBase* RunnableState() const;

    BattleCharUser* m_BattleChar = nullptr;
    std::map<DEFENDER_STATE, std::unique_ptr<Defender_State::StateBase>> m_DefenderStateDic;
    DEFENDER_STATE m_CurrentState = DEFENDER_STATE::NONE;
    std::unique_ptr<Defender::TargetSearchProcessor> m_TargetSearchProcessor;
    std::unique_ptr<BATTLE_DEFENDER_INFO> m_DefenderInfo;
    glm::vec3 m_v3AttackedDir{0.0f};
    float m_v3Attacked_KnockBack = 0.0f;
    std::int32_t m_iForceFrame = 5;
    std::int32_t m_iCurrentForceFrame = 0;
    fen::Ref<fen::AudioSource> m_WalkSound;
};
