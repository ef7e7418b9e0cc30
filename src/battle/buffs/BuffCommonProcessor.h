#pragma once
// The buff sources of the battle stats: the owned relics, the chosen map, the heroes on the field and the king-buff
// levels. Each source answers the float sum of one buff kind over its rows; the shared rules turn those sums into
// a unit's stat, one source at a time.

#include <cstdint>
#include <vector>

#include "gamedata/BuffArithmetic.h"
#include "gamedata/Define/Enums.h"

class TableRelicData;

class BuffCommonProcessor {
  public:
    BuffCommonProcessor() = default;
    virtual ~BuffCommonProcessor() = default;
    BuffCommonProcessor(const BuffCommonProcessor&) = delete;
    BuffCommonProcessor& operator=(const BuffCommonProcessor&) = delete;

    // One running float sum of the kind's entries over the source's rows; 0 without rows.
    float GetBuffSum(BUFF_SORT buffSort) const;
    // The sum of every kind asked in `sums`, each as GetBuffSum gives it, from one walk of the rows.
    virtual void AddBuffSums(BuffArithmetic::BuffSums& sums) const = 0;

    // Flat rules add the sum of the unit's kinds (for attack and hit points each sum cut toward zero first);
    // percent rules add trunc(sum / 100 * value), in single precision.
    void SumAttackValueByBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                              DEFENDER_SORT eDEFENDER_SORT) const;
    void SumAttackPercentValueByBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                     DEFENDER_SORT eDEFENDER_SORT) const;
    void SumAttackSpeedValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                   DEFENDER_SORT eDEFENDER_SORT) const;
    void SumAttackRangeValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                   DEFENDER_SORT eDEFENDER_SORT) const;
    void SumMoveSpeedValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                 DEFENDER_SORT eDEFENDER_SORT) const;
    void SumHPValueByBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                          DEFENDER_SORT eDEFENDER_SORT) const;
    void SumHPPercentValueByBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                 DEFENDER_SORT eDEFENDER_SORT) const;
    // The kinds both hit-point rules read for the unit, from one walk of the rows; the two rules over them, so a
    // unit's hit points walk each source once instead of once per kind.
    BuffArithmetic::BuffSums GetHPSums(HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT) const;
    static void SumHPValueByBuff(std::int64_t& value, HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT,
                                 const BuffArithmetic::BuffSums& sums);
    static void SumHPPercentValueByBuff(std::int64_t& value, HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT,
                                        const BuffArithmetic::BuffSums& sums);
    void SumKnockBackValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                 DEFENDER_SORT eDEFENDER_SORT) const;
    // Infantry only: value + value * (sum / 100), in float.
    void SumKnockBackPercentValueByRelicBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                             DEFENDER_SORT eDEFENDER_SORT) const;
    void SumBlockValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                             DEFENDER_SORT eDEFENDER_SORT) const;
    void SumBuildingHPValueByBuff(std::int64_t& value) const;
};

class BuffRelicProcessor : public BuffCommonProcessor {
  public:
    void AddBuffSums(BuffArithmetic::BuffSums& sums) const override;
    // In save order, each owned relic's row (at its owned count) that has at least one entry of the kind.
    std::vector<const TableRelicData*> GetRelicDataListBySort(BUFF_SORT buffSort) const;
};

class BuffMapProcessor : public BuffCommonProcessor {
  public:
    void AddBuffSums(BuffArithmetic::BuffSums& sums) const override;
};

// The king always counts; other heroes only while placed in a UI slot.
class BuffHeroProcessor : public BuffCommonProcessor {
  public:
    void AddBuffSums(BuffArithmetic::BuffSums& sums) const override;
};

class BuffKingProcessor : public BuffCommonProcessor {
  public:
    void AddBuffSums(BuffArithmetic::BuffSums& sums) const override;
};
