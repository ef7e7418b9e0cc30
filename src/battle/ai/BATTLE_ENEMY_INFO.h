#pragma once
// BATTLE_ENEMY_INFO: an enemy unit's fighting numbers (its enemy soldier row, unbuffed) and its current move and
// attack targets.

#include <cstdint>

#include "battle/ai/UnitTargets.h"
#include "gamedata/Define/Enums.h"

class BATTLE_ENEMY_INFO : public UnitTargets {
  public:
    ENEMY_SORT SORT = ENEMY_SORT::INFANTRY;
    std::int64_t i64Kind = 0;
    std::int64_t i64HP = 0;
    std::int64_t ATTACK = 0;
    float ATTACK_SPEED = 0.0f;
    float SEARCH_RANGE = 0.0f;
    float ATTACK_RANGE = 0.0f;
    float ATTACK_KNOCK_BACK = 0.0f;
    float MOVE_SPEED = 0.0f;

    // Fills the numbers from the enemy soldier row of the kind; the targets are kept. A missing row leaves them.
    void Init(std::int64_t i64ParamKind);
};
