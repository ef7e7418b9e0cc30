/*
 * Copies an enemy soldier row into the unit's combat record and then notifies the search index.
 * The notice comes last, once the numbers are in place; a missing row changes nothing and sends
 * none.
 */
#include "battle/ai/BATTLE_ENEMY_INFO.h"

#include "battle/ai/TargetSearchIndex.h"
#include "gamedata/tables/TableSoldierEnemyManager.h"

void BATTLE_ENEMY_INFO::Init(std::int64_t i64ParamKind) {
    const TableSoldierEnemyData* row = TableSoldierEnemyManager::Instance().GetSoldierData(i64ParamKind);
    if (row == nullptr) {
        return;
    }
    i64Kind = row->i64Kind;
    i64HP = row->i64HP;
    ATTACK = row->i64Attack;
    ATTACK_SPEED = row->fAttackSpeed;
    SEARCH_RANGE = row->fSearchRange;
    ATTACK_RANGE = row->fAttackRange;
    ATTACK_KNOCK_BACK = row->fAttackKnockBack;
    MOVE_SPEED = row->fMoveSpeed;
    SORT = row->sortType;
    TargetSearchIndex::OnWorldChanged();
}
