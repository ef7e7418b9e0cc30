#pragma once
// The squad buffs: the commanding hero's own list (its saved level, else level 1) raises its military's units.
// Each entry's id picks the rule, and counts only under a commander of the matching sort.

#include <cstdint>

#include "gamedata/Define/Enums.h"

class BuffHeroOnlyProcessor {
  public:
    void SumAttackPercentValueByHeroBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                         DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    void SumHPPercentValueByHeroBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                     DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    void SumAttackSpeedValueByHeroBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                       DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    void SumKnockBackValueByHeroBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                     DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
    void SumBlockValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                             DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const;
};
