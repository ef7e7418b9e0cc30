/*
 * Fills a player unit's combat record from its table row, with the buffs applied. Init picks the
 * soldier or the hero row, and one template copies either, since both name their fields alike.
 * Refresh comes through here too, so it takes up the current buffs and restores the hit points.
 */
#include "battle/ai/BATTLE_DEFENDER_INFO.h"

#include "battle/ai/TargetSearchIndex.h"
#include "battle/buffs/BuffManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"

namespace {

template <class Row>
void Fill(BATTLE_DEFENDER_INFO& info, const Row& row, HERO_TYPE heroType) {
    const BuffManager& buffs = BuffManager::Instance();
    // Read from the record, so Init must have stored the type and the hero kind before this runs.
    const ::DEFENDER_TYPE type = info.DEFENDER_TYPE;
    const DEFENDER_SORT sort = row.sortType;
    const std::int64_t militaryHeroKind = info.i64MilitaryHeroKind;
    info.i64KIND = row.i64Kind;
    info.i64HP = buffs.GetHPValueByBuff(row.i64HP, type, heroType, sort, militaryHeroKind);
    // The maximum is the buffed value: a row's 100 raised to 120 gives 120 for both.
    info.i64MaxHP = info.i64HP;
    info.ATTACK = buffs.GetAttackValueByBuff(row.i64Attack, type, heroType, sort, militaryHeroKind);
    info.ATTACK_SPEED = buffs.GetAttackSpeedValueByBuff(row.fAttackSpeed, type, heroType, sort, militaryHeroKind);
    info.SEARCH_RANGE = row.fSearchRange;
    // The gain in reach also widens the sight below: a reach of 2 buffed to 3 turns a sight of 6
    // into 6 + (3 - 2) = 7.
    info.ATTACK_RANGE = buffs.GetAttackRangeValueByBuff(row.fAttackRange, type, heroType, sort, militaryHeroKind);
    info.ATTACK_KNOCK_BACK = buffs.GetKnockValueByBuff(row.fAttackKnockBack, type, heroType, sort, militaryHeroKind);
    info.MOVE_SPEED = buffs.GetMoveSpeedValueByBuff(row.fMoveSpeed, type, heroType, sort, militaryHeroKind);
    info.BLOCK_RATE = buffs.GetBlockValueByBuff(row.fBlockRate, type, heroType, sort, militaryHeroKind);
    info.SORT = sort;
    // The sight grows with the reach; no buff acts on it directly.
    info.SEARCH_RANGE = row.fSearchRange + (info.ATTACK_RANGE - row.fAttackRange);
    // Told last, when the numbers are in place; a missing row never gets here.
    TargetSearchIndex::OnWorldChanged();
}

}  // namespace

void BATTLE_DEFENDER_INFO::Init(::DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64ParamMilitaryHeroKind) {
    DEFENDER_TYPE = type;
    i64MilitaryHeroKind = i64ParamMilitaryHeroKind;
    if (type == ::DEFENDER_TYPE::SOLDIER) {
        if (const TableSoldierData* row = TableSoldierManager::Instance().GetSoldierData(i64Kind)) {
            Fill(*this, *row, HERO_TYPE::NONE);
        }
        return;
    }
    // A hero's row depends on its level, which is held in the saved record, so a hero that is not
    // saved gets no numbers.
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(i64Kind);
    if (hero == nullptr) {
        return;
    }
    const HERO_TYPE heroType = i64Kind == DefineManager::Instance().KING_SOL_KIND ? HERO_TYPE::KING : HERO_TYPE::HERO;
    if (const TableHeroData* row = TableHeroManager::Instance().GetHeroData(i64Kind, hero->HERO_LEVEL)) {
        Fill(*this, *row, heroType);
    }
}
