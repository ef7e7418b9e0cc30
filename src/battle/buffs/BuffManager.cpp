/*
 * Answers what a unit's stat is once the buffs are applied, starting from the origin value the
 * caller passes. Each query runs the value through the common sources with EachSource and, for
 * stats that have squad buffs, through the commander's buffs as well. Where percentages exist,
 * they follow the flat amounts, so they raise those amounts too. Hit-point answers are kept and
 * reused until the buff inputs change; the other stats are worked out anew on each call.
 */
#include "battle/buffs/BuffManager.h"

#include <array>

#include "gamedata/savedb/BuffRevision.h"
#include "gamedata/savedb/BuffSlotCount.h"

// All five processors are built up front, and the queries use them without a null test.
BuffManager::BuffManager()
    : m_BuffHeroOnlyProc(std::make_unique<BuffHeroOnlyProcessor>()),
      m_BuffRelicProc(std::make_unique<BuffRelicProcessor>()),
      m_BuffMapProc(std::make_unique<BuffMapProcessor>()),
      m_BuffKingProc(std::make_unique<BuffKingProcessor>()),
      m_BuffHeroProc(std::make_unique<BuffHeroProcessor>()) {}

std::int64_t BuffManager::GetAttackValueByBuff(std::int64_t i64OriginAttack, DEFENDER_TYPE eDEFENDER_TYPE,
                                               HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT,
                                               std::int64_t i64MilitaryHeroKind) const {
    std::int64_t value = i64OriginAttack;
    // Every source adds its flat amount before any percentage runs. Doing flat and percent source
    // by source would leave later flat amounts out of earlier percentages.
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumAttackValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    m_BuffHeroOnlyProc->SumAttackPercentValueByHeroBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT,
                                                        i64MilitaryHeroKind);
    // From an origin of 100, a flat 20 gives 120, a squad entry of 50 gives 180, and a source
    // percentage of 25 gives 225.
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumAttackPercentValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    return value;
}

// Tells whether the buff inputs are those of the previous call, and also remembers the current
// ones. A change is therefore reported once, and whoever gets false must drop the kept answers at
// that moment.
bool BuffManager::SameInputs() const {
    const BuffRevision::Inputs now = BuffRevision::Current();
    // Nothing is remembered before the first call, so that one returns false.
    if (m_keptInputs && *m_keptInputs == now) {
        return true;
    }
    m_keptInputs = now;
    return false;
}

std::int64_t BuffManager::GetHPValueByBuff(std::int64_t i64OriginHP, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                           DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const {
    if (!SameInputs()) {
        // This must come before the search below, which would otherwise return an answer worked
        // out from the old buffs.
        m_hpAnswers.clear();
    }
    // All five arguments are compared, since each of them can change the result; the origin value
    // counts too, because percentages depend on it.
    for (const HPAnswer& kept : m_hpAnswers) {
        if (kept.origin == i64OriginHP && kept.type == eDEFENDER_TYPE && kept.heroType == eHERO_TYPE &&
            kept.sort == eDEFENDER_SORT && kept.heroKind == i64MilitaryHeroKind) {
            return kept.value;
        }
    }
    // Each source's rows are walked once for all four kinds; the steps still run flat, squad, then percent.
    std::array<BuffArithmetic::BuffSums, 4> sums;
    std::size_t at = 0;
    // Fills one slot per source in visiting order. The index is not checked, so the array must
    // have as many places as EachSource has sources; adding a source means enlarging it.
    EachSource([&](const BuffCommonProcessor& source) { sums[at++] = source.GetHPSums(eHERO_TYPE, eDEFENDER_SORT); });
    std::int64_t value = i64OriginHP;
    // The flat sums of all sources go in first, so the squad step and the percentages below work
    // on the full flat total.
    for (const BuffArithmetic::BuffSums& source : sums) {
        BuffCommonProcessor::SumHPValueByBuff(value, eHERO_TYPE, eDEFENDER_SORT, source);
    }
    m_BuffHeroOnlyProc->SumHPPercentValueByHeroBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT,
                                                    i64MilitaryHeroKind);
    for (const BuffArithmetic::BuffSums& source : sums) {
        BuffCommonProcessor::SumHPPercentValueByBuff(value, eHERO_TYPE, eDEFENDER_SORT, source);
    }
    // A handful of units and cards ask; many different questions in a row would only make the search long.
    if (m_hpAnswers.size() >= 64) {
        // The whole list is emptied rather than its oldest entry dropped, so it never holds more
        // than 64 answers. Losing them costs a new calculation, not a different result.
        m_hpAnswers.clear();
    }
    // The braces fill HPAnswer by position, with the result last, so a change to its field order
    // has to be repeated here.
    m_hpAnswers.push_back({i64OriginHP, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT, i64MilitaryHeroKind, value});
    return value;
}

float BuffManager::GetAttackSpeedValueByBuff(float fOriginAttackSpeed, DEFENDER_TYPE eDEFENDER_TYPE,
                                             HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT,
                                             std::int64_t i64MilitaryHeroKind) const {
    float value = fOriginAttackSpeed;
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumAttackSpeedValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    // The squad amount is added on top of the source sums; this stat has no percent step, so
    // nothing scales it.
    m_BuffHeroOnlyProc->SumAttackSpeedValueByHeroBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT,
                                                      i64MilitaryHeroKind);
    return value;
}

float BuffManager::GetAttackRangeValueByBuff(float fOriginValue, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                             DEFENDER_SORT eDEFENDER_SORT, std::int64_t /*i64MilitaryHeroKind*/) const {
    float value = fOriginValue;
    // There is no squad step for range, as BuffHeroOnlyProcessor has no rule for it, and the
    // commander argument is ignored.
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumAttackRangeValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    return value;
}

float BuffManager::GetMoveSpeedValueByBuff(float fOriginValue, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                           DEFENDER_SORT eDEFENDER_SORT, std::int64_t /*i64MilitaryHeroKind*/) const {
    float value = fOriginValue;
    // As with range, the sources alone count and the commander makes no difference.
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumMoveSpeedValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    return value;
}

float BuffManager::GetKnockValueByBuff(float fOriginalKnockBack, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                       DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const {
    float value = fOriginalKnockBack;
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumKnockBackValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    m_BuffHeroOnlyProc->SumKnockBackValueByHeroBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT,
                                                    i64MilitaryHeroKind);
    // This runs last so that the percentage also raises the commander's amount: an infantry
    // soldier with 2.0, a squad amount of 1.0 and a sum of 50 ends at 4.5. Every source is asked,
    // not just the relics, and their percentages compound.
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumKnockBackPercentValueByRelicBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    return value;
}

float BuffManager::GetBlockValueByBuff(float fOriginBlockValue, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                       DEFENDER_SORT eDEFENDER_SORT, std::int64_t i64MilitaryHeroKind) const {
    float value = fOriginBlockValue;
    EachSource([&](const BuffCommonProcessor& source) {
        source.SumBlockValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT);
    });
    // Block has no percent step, so the source sums and the squad amount are simply added to the
    // origin value.
    m_BuffHeroOnlyProc->SumBlockValueByBuff(value, eDEFENDER_TYPE, eHERO_TYPE, eDEFENDER_SORT, i64MilitaryHeroKind);
    return value;
}

std::int64_t BuffManager::GetBuildingHPValueByBuff(std::int64_t i64OriginValue) const {
    std::int64_t value = i64OriginValue;
    // Buildings take flat amounts alone, each cut to a whole number per source, and no commander
    // is involved.
    EachSource([&](const BuffCommonProcessor& source) { source.SumBuildingHPValueByBuff(value); });
    return value;
}

// The save-side counts read the same relic, map and hero sums the sources give.
int BuffManager::GetKingAddSolBuffCount() const {
    // This count and the two below come straight from BuffSlotCount and pass through none of the
    // processors held here.
    return BuffSlotCount::GetKingAddSolBuffCount();
}
int BuffManager::GetKingAddHeroBuffCount() const {
    return BuffSlotCount::GetKingAddHeroBuffCount();
}
int BuffManager::GetHeroAddSolBuffCount() const {
    return BuffSlotCount::GetHeroAddSolBuffCount();
}
