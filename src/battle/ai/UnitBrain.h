#pragma once
// What the brains of both sides (DefenderProcessor, AIProcessor) share: the character they act on, one object per
// state kept for the brain's life, the change between states, the states run while the character lives, the target
// search, a hit taken, the death, and the push of five physics steps a hit starts. Side (DefenderSide, EnemySide)
// names the side's brain, states and records, and holds the steps where the sides differ.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

#include <glm/vec3.hpp>

#include "battle/ai/TargetSearch.h"
#include "gamedata/Define/EnumInfo.h"
#include "gamedata/Define/Enums.h"
#include "platform/core/Component.h"

class BattleCharUser;

template <class Side>
class UnitBrain : public fen::Component {
  public:
    using UnitSide = Side;
    using StateEnum = typename Side::StateEnum;
    using State = typename Side::StateBase;
    using Processor = typename Side::Processor;

    // Leaves the current state (exit) and enters targetState (entry); nothing when it already is the state and
    // bForce is false.
    void ChangeState(StateEnum targetState, bool bForce);
    bool IsCommander() const;
    // The character is going away: the brain stops acting on it.
    void ForgetBattleChar(const BattleCharUser* battleChar) {
        if (m_BattleChar == battleChar) {
            m_BattleChar = nullptr;
        }
    }
    // The object has an agent that is active and enabled.
    bool IsNavMeshOn() const;
    // The unit's character is there and not playing its death.
    bool IsBattleCharAlive() const;
    // A push of five physics steps starts (again) with the last hit's direction and force; nothing without an
    // agent.
    void OnKnockBack();
    // One step of the push; nothing once it has run its steps or without an agent.
    void OnKnockBackProcess();
    bool IsKnockBackEnd() const;

    // One hit by a foe: NONE outside a battle or when the side's own check refuses it, BLOCKED, or ATTACK with the
    // damage dealt and the push started.
    ATTACK_RESULT OnAttacked(typename Side::Foe* attacker, std::int64_t i64Damage, glm::vec3 v3AttackedDir,
                             float fKnockBack);
    // Dies where it stands: the trace line, the character's and its military's part, the state DIE, then what the
    // side does of a death.
    void OnDieProcess();

    BattleCharUser* BATTLE_CHAR() const { return m_BattleChar; }
    StateEnum CURRENT_STATE() const { return m_CurrentState; }
    // The state object of a state, or null (NONE, DIE).
    State* GetState(StateEnum state) const;
    glm::vec3 ATTACKED_DIR() const { return m_v3AttackedDir; }
    float ATTACKED_KNOCKBACK() const { return m_v3Attacked_KnockBack; }
    std::int32_t CURRENT_FORCE_FRAME() const { return m_iCurrentForceFrame; }
    unitstate::TargetSearch<Side>* TARGET_SEARCH_PROCESSOR() const { return &m_TargetSearchProcessor; }

  protected:
    // The box collider becomes a trigger and the target search is given the brain; the side's Awake adds its states.
    void Awake() override;
    void Update() override;
    void LateUpdate() override;
    // The push of a knock-back.
    void FixedUpdate() override;

    // The current state's object when the unit is alive and has one.
    State* RunnableState() const;
    // The end of the side's Init, once the combat record is filled: keeps the character, goes idle and arms the
    // weapon of the record's sort.
    void TakeBattleChar(BattleCharUser* battleChar);

    // One slot per value of the enumeration: a state is found without a search, every update of every unit.
    class StateTable {
      public:
        std::unique_ptr<State>& operator[](StateEnum state) { return m_slots.at(Slot(state)); }
        State* Find(StateEnum state) const {
            const std::size_t slot = Slot(state);
            return slot < m_slots.size() ? m_slots[slot].get() : nullptr;
        }

      private:
        static constexpr std::size_t kSlots = [] {
            std::int32_t most = 0;
            for (const EnumMember& member : EnumInfo<StateEnum>::kMembers) {
                most = std::max(most, member.value);
            }
            return static_cast<std::size_t>(most) + 1;
        }();
        static std::size_t Slot(StateEnum state) {
            // A value below 0 wraps past the last slot.
            return static_cast<std::size_t>(static_cast<std::uint32_t>(state));
        }
        std::array<std::unique_ptr<State>, kSlots> m_slots;
    };

    BattleCharUser* m_BattleChar = nullptr;
    StateTable m_StateDic;
    StateEnum m_CurrentState = StateEnum::NONE;
    // Held in the brain itself: nearly every state asks it something every update.
    mutable unitstate::TargetSearch<Side> m_TargetSearchProcessor{nullptr};
    glm::vec3 m_v3AttackedDir{0.0f};
    float m_v3Attacked_KnockBack = 0.0f;
    std::int32_t m_iForceFrame = 5;
    std::int32_t m_iCurrentForceFrame = 0;

  private:
    Processor& Self() { return static_cast<Processor&>(*this); }
};
