#pragma once
// BATTLE_DEFENDER_INFO: a player unit's combat record: the numbers and targets both sides keep (UnitRecord, from its
// soldier or hero row), and the player's own type, kinds, full hit points and block rate.

#include <cstdint>

#include "battle/ai/UnitRecord.h"
#include "gamedata/Define/Enums.h"

class BATTLE_DEFENDER_INFO : public UnitRecord {
  public:
    ::DEFENDER_TYPE DEFENDER_TYPE = ::DEFENDER_TYPE::SOLDIER;
    DEFENDER_SORT SORT = DEFENDER_SORT::INFANTRY;
    std::int64_t i64KIND = 0;
    std::int64_t i64MaxHP = 0;
    float BLOCK_RATE = 0.0f;
    std::int64_t i64MilitaryHeroKind = 0;

    // Fills the numbers from the soldier row of the kind, or the hero row at the hero's saved level; the targets
    // are kept. A missing row leaves the numbers as they were.
    void Init(::DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64ParamMilitaryHeroKind);
    // Fills again with the record's own type and kinds: hit points back to full.
    void Refresh() { Init(DEFENDER_TYPE, i64KIND, i64MilitaryHeroKind); }
};
