#include "battle/ai/AIProcessor.h"

#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

namespace Enemy {

BattleCharUser* TargetSearchProcessor::GetSearchCenterBattleChar() const {
    return m_AIProcessor->BATTLE_CHAR();
}

}  // namespace Enemy

AIProcessor::AIProcessor() = default;
AIProcessor::~AIProcessor() = default;

void AIProcessor::Awake() {
    if (fen::BoxCollider* collider = GetComponent<fen::BoxCollider>()) {
        collider->SetIsTrigger(true);
    }
    m_TargetSearchProcessor = std::make_unique<Enemy::TargetSearchProcessor>(this);
}

void AIProcessor::Init(BattleCharUser* battleChar, std::int64_t i64Kind) {
    m_EnemyInfo = std::make_unique<BATTLE_ENEMY_INFO>();
    m_EnemyInfo->Init(i64Kind);
    m_BattleChar = battleChar;
    ChangeState(ENEMY_STATE::IDLE, false);
}

void AIProcessor::ChangeState(ENEMY_STATE targetState, bool bForce) {
    if (targetState == m_CurrentState && !bForce) {
        return;
    }
    if (EnemyState::StateBase* current = GetState(m_CurrentState)) {
        current->OnExit();
    }
    m_CurrentState = targetState;
    if (EnemyState::StateBase* next = GetState(targetState)) {
        next->OnEnter();
    }
}

bool AIProcessor::IsCommander() const {
    return m_BattleChar != nullptr && m_BattleChar->MILITARY() != nullptr &&
           m_BattleChar->MILITARY()->IsCommander(m_BattleChar);
}

bool AIProcessor::IsNavMeshOn() const {
    const fen::NavMeshAgent* agent = GetComponent<fen::NavMeshAgent>();
    return agent != nullptr && agent->IsActiveAndEnabled();
}

EnemyState::StateBase* AIProcessor::GetState(ENEMY_STATE state) const {
    auto it = m_enemyStateDic.find(state);
    return it != m_enemyStateDic.end() ? it->second.get() : nullptr;
}

EnemyState::StateBase* AIProcessor::RunnableState() const {
    if (m_BattleChar == nullptr || m_BattleChar->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
        return nullptr;
    }
    return GetState(m_CurrentState);
}

void AIProcessor::Update() {
    if (EnemyState::StateBase* state = RunnableState()) {
        state->OnUpdate();
    }
}

void AIProcessor::LateUpdate() {
    if (EnemyState::StateBase* state = RunnableState()) {
        state->OnLateUpdate();
    }
}

void AIProcessor::FixedUpdate() {
    if (EnemyState::StateBase* state = RunnableState()) {
        state->OnFixedUpdate();
    }
}
