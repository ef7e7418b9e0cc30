/*
 * Runs a unit's state machine and what a hit does to it, once for both sides, with Side supplying
 * the steps that differ. TakeBattleChar sets the character the rest works on; ChangeState, Update
 * and LateUpdate then pass their calls to the current state's object. OnAttacked takes hit points
 * away and leads to OnDieProcess or to OnKnockBack, which resets a step count that FixedUpdate
 * then spends one physics step at a time. m_CurrentState ties these paths together: once it is
 * DIE, which has no state object, no state runs and a hit starts no push.
 */
#include "battle/ai/UnitBrain.h"

#include "battle/BattleTrace.h"
#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/UnitStateCommon.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Sound/SoundManager.h"

template <class Side>
void UnitBrain<Side>::ChangeState(StateEnum targetState, bool bForce) {
    if (targetState == m_CurrentState && !bForce) {
        return;
    }
    if (State* current = GetState(m_CurrentState)) {
        current->OnExit();
    }
    // Set between the two calls, so OnExit still reads the old state and OnEnter the new one. A
    // forced change to the same state runs both on one object.
    m_CurrentState = targetState;
    if (State* next = GetState(targetState)) {
        next->OnEnter();
    }
}

template <class Side>
bool UnitBrain<Side>::IsCommander() const {
    return m_BattleChar != nullptr && m_BattleChar->MILITARY() != nullptr &&
           m_BattleChar->MILITARY()->IsCommander(m_BattleChar);
}

template <class Side>
bool UnitBrain<Side>::IsNavMeshOn() const {
    const fen::NavMeshAgent* agent = GetComponent<fen::NavMeshAgent>();
    return agent != nullptr && agent->IsActiveAndEnabled();
}

template <class Side>
bool UnitBrain<Side>::IsBattleCharAlive() const {
    // Life is read from the base animation, not from the hit points, so the states keep running
    // until that animation is DIE.
    return m_BattleChar != nullptr && m_BattleChar->GetAniProcessor()->GetCurrentBaseAni() != CHAR_BASE_ANI::DIE;
}

template <class Side>
void UnitBrain<Side>::OnKnockBack() {
    if (!IsNavMeshOn()) {
        return;
    }
    // A hit during a push starts the count over: struck again after 3 steps, the unit is pushed
    // for 5 more, 8 in all.
    m_iCurrentForceFrame = 0;
    if (fen::Rigidbody* body = GetComponent<fen::Rigidbody>()) {
        if constexpr (Side::kKnockBackStopsFirst) {
            body->SetIsKinematic(true);
        }
        body->SetIsKinematic(false);
    }
}

template <class Side>
void UnitBrain<Side>::OnKnockBackProcess() {
    // The count first: most steps push nobody, and asking for the agent costs more.
    if (m_iCurrentForceFrame >= m_iForceFrame || !IsNavMeshOn()) {
        return;
    }
    if (fen::Rigidbody* body = GetComponent<fen::Rigidbody>()) {
        body->AddForce(m_v3AttackedDir * m_v3Attacked_KnockBack);
    }
    // Counted even when there is no body to push, so the push still ends: counts 0 to 4 push, 5
    // stops.
    ++m_iCurrentForceFrame;
}

template <class Side>
bool UnitBrain<Side>::IsKnockBackEnd() const {
    // A missing or disabled agent counts as ended, because OnKnockBackProcess then no longer
    // counts and a state waiting for the end would wait on.
    return m_iCurrentForceFrame >= m_iForceFrame || !IsNavMeshOn();
}

template <class Side>
typename UnitBrain<Side>::State* UnitBrain<Side>::GetState(StateEnum state) const {
    return m_StateDic.Find(state);
}

template <class Side>
typename UnitBrain<Side>::State* UnitBrain<Side>::RunnableState() const {
    return IsBattleCharAlive() ? GetState(m_CurrentState) : nullptr;
}

template <class Side>
void UnitBrain<Side>::Update() {
    if (State* state = RunnableState()) {
        // OnUpdate may change the state; the object stays valid, since the table keeps it after
        // its exit.
        state->OnUpdate();
    }
}

template <class Side>
void UnitBrain<Side>::LateUpdate() {
    // Most states have no late step: the unit's life is not looked at for them.
    State* state = GetState(m_CurrentState);
    if (state != nullptr && state->HasLateStep() && IsBattleCharAlive()) {
        state->OnLateUpdate();
    }
}

template <class Side>
void UnitBrain<Side>::FixedUpdate() {
    OnKnockBackProcess();
}

template <class Side>
void UnitBrain<Side>::Awake() {
    if (fen::BoxCollider* collider = GetComponent<fen::BoxCollider>()) {
        collider->SetIsTrigger(true);
    }
    m_TargetSearchProcessor = unitstate::TargetSearch<Side>(&Self());
}

template <class Side>
void UnitBrain<Side>::TakeBattleChar(BattleCharUser* battleChar) {
    m_BattleChar = battleChar;
    // The character is kept first so that entering idle can find it. The change is not forced: a
    // brain that is already idle gets no second entry.
    ChangeState(Side::kIdle, false);
    if (battleChar != nullptr) {
        BattleUtilManager::Instance().InitWeapon(battleChar->OBJECT(), Side::InfoOf(Self())->SORT);
    }
}

template <class Side>
ATTACK_RESULT UnitBrain<Side>::OnAttacked(typename Side::Foe* attacker, std::int64_t i64Damage, glm::vec3 v3AttackedDir,
                                          float fKnockBack) {
    // Units the battle's end removed still trade blows until that frame ends; they must change nothing.
    if (BattleUtilManager::Instance().STAGE_STATE() != STAGE_STATE::STAGE_ING || !Side::CanBeHit(Self())) {
        return ATTACK_RESULT::NONE;
    }
    const glm::vec3 position = GetTransform().Position();
    if (Self().BlockAttackCheck()) {
        EffectManager::Instance().PlayOnce(EFFECT_SORT::ATTACK_BLOCK, position);
        if (attacker != nullptr) {
            SoundManager::Instance().PlayOnce(attacker->GetAttackBlockSoundSort(), position);
        }
        // Returns before the record is touched, so a blocked hit costs no hit points and starts no
        // push.
        return ATTACK_RESULT::BLOCKED;
    }
    Side::OnHitTaken(Self(), position);
    if (auto* info = Side::InfoOf(Self())) {
        // The result is not held at zero: 30 hit points less 45 damage leaves -15, and the test
        // below takes zero or less as death.
        info->i64HP = unitstate::SubtractHP(info->i64HP, i64Damage);
        if (info->i64HP <= 0) {
            OnDieProcess();
        }
    }
    // Tested after the damage, so the blow that kills does not push. A hit without knock-back
    // leaves a running push as it is.
    if (fKnockBack > 0.0f && m_CurrentState != StateEnum::DIE) {
        m_v3AttackedDir = v3AttackedDir;
        m_v3Attacked_KnockBack = fKnockBack;
        OnKnockBack();
    }
    return ATTACK_RESULT::ATTACK;
}

template <class Side>
void UnitBrain<Side>::OnDieProcess() {
    if (m_BattleChar == nullptr) {
        return;
    }
    const auto* info = Side::InfoOf(Self());
    // Needed only for the id in the trace: a missing military, or one of another type, is traced
    // as -1.
    const auto* military = dynamic_cast<const typename Side::Military*>(m_BattleChar->MILITARY());
    BattleTrace::UnitDied(Side::kPlayer, info != nullptr ? Side::KindOf(*info) : 0,
                          military != nullptr ? military->MILITARY_ID() : -1);
    m_BattleChar->OnDie();
    // Taken anew as the base type, so a military that failed the cast above is still told of the
    // death.
    if (BattleMilitaryBase* troop = m_BattleChar->MILITARY()) {
        troop->OnDie(m_BattleChar);
    }
    // Set directly, not through ChangeState, so no OnExit is run here. It comes before OnDied,
    // which thus finds the state already DIE.
    m_CurrentState = StateEnum::DIE;
    Side::OnDied(Self());
}

// The member bodies stand in this source file, so other sources can link only against the sides
// instantiated here; a new side needs its own line.
template class UnitBrain<DefenderSide>;
template class UnitBrain<EnemySide>;
