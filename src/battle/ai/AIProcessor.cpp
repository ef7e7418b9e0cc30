#include "battle/ai/AIProcessor.h"

#include <glm/geometric.hpp>

#include "battle/BattleTrace.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/EnemyState.h"
#include "battle/ai/TargetSearchIndex.h"
#include "battle/ai/UnitStateCommon.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitaryBase.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"
#include "platform/core/GameObject.h"
#include "platform/navigation/NavMeshAgent.h"
#include "platform/physics/BoxCollider.h"
#include "platform/physics/Rigidbody.h"
#include "shell/Effect/EffectManager.h"
#include "shell/Sound/SoundManager.h"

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
    m_StateDic[ENEMY_STATE::IDLE] = std::make_unique<EnemyState::StateIdle>(this);
    m_StateDic[ENEMY_STATE::MOVE] = std::make_unique<EnemyState::StateMove>(this);
    m_StateDic[ENEMY_STATE::MOVE_ATTACK_POS] = std::make_unique<EnemyState::StateMoveAttackPos>(this);
    m_StateDic[ENEMY_STATE::ATTACK] = std::make_unique<EnemyState::StateAttack>(this);
    m_StateDic[ENEMY_STATE::BACK_STEP] = std::make_unique<EnemyState::StateBackStep>(this);
    m_TargetSearchProcessor = std::make_unique<Enemy::TargetSearchProcessor>(this);
}

void AIProcessor::Init(BattleCharUser* battleChar, std::int64_t i64Kind) {
    m_EnemyInfo = std::make_unique<BATTLE_ENEMY_INFO>();
    m_EnemyInfo->Init(i64Kind);
    m_BattleChar = battleChar;
    ChangeState(ENEMY_STATE::IDLE, false);
    if (battleChar != nullptr) {
        BattleUtilManager::Instance().InitWeapon(battleChar->OBJECT(), m_EnemyInfo->SORT);
    }
}

ATTACK_RESULT AIProcessor::OnAttacked(DefenderProcessor* attacker, std::int64_t i64Damage, glm::vec3 v3AttackedDir,
                                      float fKnockBack) {
    // Enemies the battle's end removed still take blows until that frame ends; they must change nothing.
    if (BattleUtilManager::Instance().STAGE_STATE() != STAGE_STATE::STAGE_ING) {
        return ATTACK_RESULT::NONE;
    }
    if (m_BattleChar == nullptr || m_BattleChar->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE) {
        return ATTACK_RESULT::NONE;
    }
    const glm::vec3 position = GetTransform().Position();
    if (BlockAttackCheck()) {
        EffectManager::Instance().PlayOnce(EFFECT_SORT::ATTACK_BLOCK, position);
        if (attacker != nullptr) {
            SoundManager::Instance().PlayOnce(attacker->GetAttackBlockSoundSort(), position);
        }
        return ATTACK_RESULT::BLOCKED;
    }
    if (m_EnemyInfo) {
        m_EnemyInfo->i64HP = unitstate::SubtractHP(m_EnemyInfo->i64HP, i64Damage);
        if (m_EnemyInfo->i64HP <= 0) {
            OnDieProcess();
        }
    }
    if (fKnockBack > 0.0f && m_CurrentState != ENEMY_STATE::DIE) {
        m_v3AttackedDir = v3AttackedDir;
        m_v3Attacked_KnockBack = fKnockBack;
        OnKnockBack();
    }
    return ATTACK_RESULT::ATTACK;
}

void AIProcessor::OnDieProcess() {
    if (m_BattleChar == nullptr) {
        return;
    }
    const auto* troop = dynamic_cast<const BattleMilitary_Enemy*>(m_BattleChar->MILITARY());
    BattleTrace::UnitDied(false, m_EnemyInfo ? m_EnemyInfo->i64Kind : 0, troop ? troop->MILITARY_ID() : -1);
    m_BattleChar->OnDie();
    if (BattleMilitaryBase* military = m_BattleChar->MILITARY()) {
        military->OnDie(m_BattleChar);
    }
    m_CurrentState = ENEMY_STATE::DIE;
    EnemyMilitaryManager::Instance().CheckStageEnd();
}

void AIProcessor::OnKnockBack() {
    if (!IsNavMeshOn()) {
        return;
    }
    m_iCurrentForceFrame = 0;
    if (fen::Rigidbody* body = GetComponent<fen::Rigidbody>()) {
        body->SetIsKinematic(false);
    }
}

bool AIProcessor::BlockAttackCheck() const {
    return m_EnemyInfo != nullptr && unitstate::DrawBlock(GetBlockRate());
}

const TableSoldierEnemyData* AIProcessor::Row() const {
    return m_EnemyInfo ? TableSoldierEnemyManager::Instance().GetSoldierData(m_EnemyInfo->i64Kind) : nullptr;
}

float AIProcessor::GetBlockRate() const {
    const TableSoldierEnemyData* row = Row();
    return row != nullptr ? row->fBlockRate : 0.0f;
}

SOUND_EFFECT_SORT AIProcessor::GetAttackSoundSort() const {
    const TableSoldierEnemyData* row = Row();
    return row != nullptr ? row->eSOUND_ATTACK : SOUND_EFFECT_SORT::NONE;
}

SOUND_EFFECT_SORT AIProcessor::GetAttackBlockSoundSort() const {
    const TableSoldierEnemyData* row = Row();
    return row != nullptr ? row->eSOUND_ATTACK_BLOCKED : SOUND_EFFECT_SORT::NONE;
}

bool AIProcessor::IsSearchMove() const {
    const TableSoldierEnemyData* row = Row();
    return row == nullptr || row->bSearchMove;
}

bool AIProcessor::IsAttackMove() const {
    const TableSoldierEnemyData* row = Row();
    return row == nullptr || row->bAttackMove;
}

bool AIProcessor::IsSearchBackStep() const {
    const TableSoldierEnemyData* row = Row();
    return row != nullptr && row->bSearchBackStep;
}
