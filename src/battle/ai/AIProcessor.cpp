#include "battle/ai/AIProcessor.h"

#include <glm/geometric.hpp>

#include "battle/ai/TargetSearchIndex.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "battle/waves/BattleUtilManager.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"

namespace Enemy {

namespace {

// The unit's own object with the rule's checks: a character whose object still exists.
fen::GameObject* CenterOf(const TargetSearchProcessor& search, const AIProcessor& processor) {
    if (processor.BATTLE_CHAR() == nullptr || processor.BATTLE_CHAR()->OBJECT() == nullptr) {
        return nullptr;
    }
    BattleCharUser* center = search.GetSearchCenterBattleChar();
    return center != nullptr ? center->OBJECT() : nullptr;
}

}  // namespace

bool TargetSearchProcessor::SearchAttackTarget() {
    fen::GameObject* target = GetSearchAttackTargetNearTarget();
    if (target == nullptr) {
        return false;
    }
    m_AIProcessor->ENEMY_INFO()->SetATTACK_TARGET(target);
    m_AIProcessor->BATTLE_CHAR()->GetCharMoveProcessor()->Stop();
    m_AIProcessor->ChangeState(ENEMY_STATE::MOVE_ATTACK_POS, false);
    return true;
}

fen::GameObject* TargetSearchProcessor::GetSearchAttackTargetNearTarget() const {
    fen::GameObject* center = CenterOf(*this, *m_AIProcessor);
    return center != nullptr ? BattleUtilManager::Instance().FindEnemyMilitaryAttackTarget(center, false) : nullptr;
}

BattleCharUser* TargetSearchProcessor::GetSearchCenterBattleChar() const {
    return m_AIProcessor->BATTLE_CHAR();
}

bool TargetSearchProcessor::IsTargetInSearchRange() const {
    return GetSearchAttackTargetNearTarget() != nullptr;
}

bool TargetSearchProcessor::IsCurrentTargetInSearchRange() const {
    const BATTLE_ENEMY_INFO* info = m_AIProcessor->ENEMY_INFO();
    fen::GameObject* target = info != nullptr ? info->ATTACK_TARGET() : nullptr;
    if (target == nullptr) {
        return false;
    }
    BattleCharUser* battleChar = m_AIProcessor->BATTLE_CHAR();
    return battleChar != nullptr && TargetSearchIndex::Instance().IsSeen(battleChar->OBJECT(), target);
}

fen::GameObject* TargetSearchProcessor::GetNearEnemyByAttackRange() const {
    fen::GameObject* center = CenterOf(*this, *m_AIProcessor);
    return center != nullptr ? BattleUtilManager::Instance().FindEnemyMilitaryAttackTarget(center, true) : nullptr;
}

bool TargetSearchProcessor::IsTargetInAttackRange() const {
    const BATTLE_ENEMY_INFO* info = m_AIProcessor->ENEMY_INFO();
    fen::GameObject* target = info != nullptr ? info->ATTACK_TARGET() : nullptr;
    BattleCharUser* battleChar = m_AIProcessor->BATTLE_CHAR();
    if (target == nullptr || battleChar == nullptr || battleChar->OBJECT() == nullptr) {
        return false;
    }
    return glm::distance(battleChar->OBJECT()->GetTransform().Position(), target->GetTransform().Position()) <=
           info->ATTACK_RANGE;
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
