/*
 * Sets up an enemy unit's brain and answers its questions from the enemy soldier row. Awake builds
 * the states, and Init then fills the combat record and takes the character. The record's kind is
 * the key for the later row lookups, each of which has a fallback for a missing row.
 */
#include "battle/ai/AIProcessor.h"

#include "battle/ai/EnemyState.h"
#include "battle/ai/UnitStateCommon.h"
#include "battle/units/BattleCharUser.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"

bool EnemySide::CanBeHit(const AIProcessor& processor) {
    return processor.IsBattleCharAlive();
}

void EnemySide::OnDied(AIProcessor& /*processor*/) {
    // Asked after each enemy death; whether the stage is over is the manager's decision.
    EnemyMilitaryManager::Instance().CheckStageEnd();
}

AIProcessor::AIProcessor() = default;
AIProcessor::~AIProcessor() = default;

void AIProcessor::Awake() {
    UnitBrain::Awake();
    // The map owns one object for each state, and each keeps a pointer back to this brain. A new
    // state needs its entry here.
    m_StateDic[ENEMY_STATE::IDLE] = std::make_unique<EnemyState::StateIdle>(this);
    m_StateDic[ENEMY_STATE::MOVE] = std::make_unique<EnemyState::StateMove>(this);
    m_StateDic[ENEMY_STATE::MOVE_ATTACK_POS] = std::make_unique<EnemyState::StateMoveAttackPos>(this);
    m_StateDic[ENEMY_STATE::ATTACK] = std::make_unique<EnemyState::StateAttack>(this);
    m_StateDic[ENEMY_STATE::BACK_STEP] = std::make_unique<EnemyState::StateBackStep>(this);
}

void AIProcessor::Init(BattleCharUser* battleChar, std::int64_t i64Kind) {
    // A fresh record replaces an earlier one, targets included. It is filled before the character
    // is taken, because going idle and arming the weapon come with that step.
    m_EnemyInfo.emplace();
    m_EnemyInfo->Init(i64Kind);
    TakeBattleChar(battleChar);
}

bool AIProcessor::BlockAttackCheck() const {
    // Without a record no block is drawn; with a record but no row the rate is 0.
    return m_EnemyInfo.has_value() && unitstate::DrawBlock(GetBlockRate());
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
