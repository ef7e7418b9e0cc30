#pragma once
// BATTLE_ENEMY_INFO: an enemy unit's combat record: the numbers and targets both sides keep (UnitRecord, from its
// enemy soldier row, unbuffed), its sort and its kind.

#include <cstdint>

#include "battle/ai/UnitRecord.h"
#include "gamedata/Define/Enums.h"

class BATTLE_ENEMY_INFO : public UnitRecord {
  public:
    ENEMY_SORT SORT = ENEMY_SORT::INFANTRY;
    std::int64_t i64Kind = 0;

    // Fills the numbers from the enemy soldier row of the kind; the targets are kept. A missing row leaves them.
    void Init(std::int64_t i64ParamKind);
};
