#include "battle/ai/BATTLE_DEFENDER_INFO.h"

#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"

namespace {

template <class Row>
void Fill(BATTLE_DEFENDER_INFO& info, const Row& row) {
    info.i64KIND = row.i64Kind;
    info.i64HP = row.i64HP;
    info.i64MaxHP = row.i64HP;
    info.ATTACK = row.i64Attack;
    info.ATTACK_SPEED = row.fAttackSpeed;
    info.ATTACK_RANGE = row.fAttackRange;
    info.ATTACK_KNOCK_BACK = row.fAttackKnockBack;
    info.MOVE_SPEED = row.fMoveSpeed;
    info.BLOCK_RATE = row.fBlockRate;
    info.SORT = row.sortType;
    // The sight grows with the reach.
    info.SEARCH_RANGE = row.fSearchRange + (info.ATTACK_RANGE - row.fAttackRange);
}

}  // namespace

void BATTLE_DEFENDER_INFO::Init(::DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64ParamMilitaryHeroKind) {
    DEFENDER_TYPE = type;
    i64MilitaryHeroKind = i64ParamMilitaryHeroKind;
    if (type == ::DEFENDER_TYPE::SOLDIER) {
        if (const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(i64Kind)) {
            Fill(*this, *row);
        }
        return;
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(i64Kind);
    if (hero == nullptr) {
        return;
    }
    if (const TableHeroData* row = TableHeroManager::Instance().GetHeroData(i64Kind, hero->HERO_LEVEL)) {
        Fill(*this, *row);
    }
}
