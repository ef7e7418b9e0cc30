#include "battle/ai/UnitBrain.h"

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/Rigidbody.h"

template <class StateEnum, class State>
void UnitBrain<StateEnum, State>::ChangeState(StateEnum targetState, bool bForce) {
    if (targetState == m_CurrentState && !bForce) {
        return;
    }
    if (State* current = GetState(m_CurrentState)) {
        current->OnExit();
    }
    m_CurrentState = targetState;
    if (State* next = GetState(targetState)) {
        next->OnEnter();
    }
}

template <class StateEnum, class State>
bool UnitBrain<StateEnum, State>::IsCommander() const {
    return m_BattleChar != nullptr && m_BattleChar->MILITARY() != nullptr &&
           m_BattleChar->MILITARY()->IsCommander(m_BattleChar);
}

template <class StateEnum, class State>
bool UnitBrain<StateEnum, State>::IsNavMeshOn() const {
    const fen::NavMeshAgent* agent = GetComponent<fen::NavMeshAgent>();
    return agent != nullptr && agent->IsActiveAndEnabled();
}

template <class StateEnum, class State>
void UnitBrain<StateEnum, State>::OnKnockBackProcess() {
    // The count first: most steps push nobody, and asking for the agent costs more.
    if (m_iCurrentForceFrame >= m_iForceFrame || !IsNavMeshOn()) {
        return;
    }
    if (fen::Rigidbody* body = GetComponent<fen::Rigidbody>()) {
        body->AddForce(m_v3AttackedDir * m_v3Attacked_KnockBack);
    }
    ++m_iCurrentForceFrame;
}

template <class StateEnum, class State>
bool UnitBrain<StateEnum, State>::IsKnockBackEnd() const {
    return m_iCurrentForceFrame >= m_iForceFrame || !IsNavMeshOn();
}

template <class StateEnum, class State>
State* UnitBrain<StateEnum, State>::GetState(StateEnum state) const {
    return m_StateDic.Find(state);
}

template <class StateEnum, class State>
State* UnitBrain<StateEnum, State>::RunnableState() const {
    if (m_BattleChar == nullptr || m_BattleChar->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
        return nullptr;
    }
    return GetState(m_CurrentState);
}

template <class StateEnum, class State>
void UnitBrain<StateEnum, State>::Update() {
    if (State* state = RunnableState()) {
        state->OnUpdate();
    }
}

template <class StateEnum, class State>
void UnitBrain<StateEnum, State>::LateUpdate() {
    if (State* state = RunnableState()) {
        state->OnLateUpdate();
    }
}

template <class StateEnum, class State>
void UnitBrain<StateEnum, State>::FixedUpdate() {
    if (State* state = RunnableState()) {
        state->OnFixedUpdate();
    }
    OnKnockBackProcess();
}

template class UnitBrain<DEFENDER_STATE, Defender_State::StateBase>;
template class UnitBrain<ENEMY_STATE, EnemyState::StateBase>;
