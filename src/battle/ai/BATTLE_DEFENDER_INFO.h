#pragma once
// BATTLE_DEFENDER_INFO: a player unit's fighting numbers (from its soldier or hero row) and its current move and
// attack targets.

#include <cstdint>

#include "battle/ai/UnitTargets.h"
#include "gamedata/Define/Enums.h"

class BATTLE_DEFENDER_INFO : public UnitTargets {
  public:
    ::DEFENDER_TYPE DEFENDER_TYPE = ::DEFENDER_TYPE::SOLDIER;
    DEFENDER_SORT SORT = DEFENDER_SORT::INFANTRY;
    std::int64_t i64KIND = 0;
    std::int64_t i64HP = 0;
    std::int64_t i64MaxHP = 0;
    std::int64_t ATTACK = 0;
    float ATTACK_SPEED = 0.0f;
    float SEARCH_RANGE = 0.0f;
    float ATTACK_RANGE = 0.0f;
    float ATTACK_KNOCK_BACK = 0.0f;
    float MOVE_SPEED = 0.0f;
    float BLOCK_RATE = 0.0f;
    std::int64_t i64MilitaryHeroKind = 0;

    // Fills the numbers from the soldier row of the kind, or the hero row at the hero's saved level; the targets
    // are kept. A missing row leaves the numbers as they were.
    void Init(::DEFENDER_TYPE type, std::int64_t i64Kind, std::int64_t i64ParamMilitaryHeroKind);
    // Fills again with the record's own type and kinds: hit points back to full.
    void Refresh() { Init(DEFENDER_TYPE, i64KIND, i64MilitaryHeroKind); }
};
