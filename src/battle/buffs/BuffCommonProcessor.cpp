/*
 * Raises one unit's stat by the buff entries a source holds, changing the caller's value in place.
 * A stat rule first picks the kinds that concern the unit, from its hero type and soldier sort,
 * and then gets each kind's sum through GetBuffSum. That call goes to the source's own
 * AddBuffSums, which fills a BuffSums with the kinds asked beforehand. Flat and percent rules are
 * separate calls, so the caller settles the order in which they act on the value. The hit-point
 * rules can also work from sums gathered earlier by GetHPSums.
 */
#include "battle/buffs/BuffCommonProcessor.h"

#include "gamedata/BuffArithmetic.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/BuffSlotCount.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBKingBuffManager.h"
#include "gamedata/savedb/LocalDBRelicManager.h"
#include "gamedata/tables/TableBuffKingManager.h"
#include "gamedata/tables/TableRelicManager.h"

namespace {

using BuffArithmetic::TruncSaturated;
using K = BUFF_SORT;

// The kinds one rule reads: for all units, the hero and king targets, and one per soldier sort column.
struct RuleKinds {
    // NONE here means the stat has no kind shared by all units, and EachKind then goes straight to
    // the unit's own kind.
    K all;
    K hero;
    K king;
    // Read for both ARCHER and CROSSBOW soldiers.
    K archer;
    K infantry;
    // Holds the DEFENDER_ kinds in the tables below and is read for SHIELD_INFANTRY.
    K shield;
    K spear;
    // Read for both CAVALRY and CAVALRY_SPEAR soldiers.
    K cavalry;
};

// The initializers are positional and all of one type, so two swapped entries would still compile
// and give one unit the buffs of another. Keep them in the field order of RuleKinds.
constexpr RuleKinds kAttack{K::SOLDIER_ATTACK_PLUS_VALUE, K::HERO_ATTACK_PLUS_VALUE,     K::KING_ATTACK_PLUS_VALUE,
                            K::ARCHER_ATTACK_PLUS_VALUE,  K::INFANTRY_ATTACK_PLUS_VALUE, K::DEFENDER_ATTACK_PLUS_VALUE,
                            K::SPEAR_ATTACK_PLUS_VALUE,   K::CAVALRY_ATTACK_PLUS_VALUE};
// This table is read through EachKind, so a king takes the all-units and king kinds here but not
// the hero kind, unlike in the flat attack rule.
constexpr RuleKinds kAttackPercent{K::SOLDIER_ATTACK_PLUS_PERCENT,  K::HERO_ATTACK_PLUS_PERCENT,
                                   K::KING_ATTACK_PLUS_PERCENT,     K::ARCHER_ATTACK_PLUS_PERCENT,
                                   K::INFANTRY_ATTACK_PLUS_PERCENT, K::DEFENDER_ATTACK_PLUS_PERCENT,
                                   K::SPEAR_ATTACK_PLUS_PERCENT,    K::CAVALRY_ATTACK_PLUS_PERCENT};
// GetHPSums asks for kinds from this table and the static SumHPValueByBuff reads them back from
// it, which keeps the asked and the read kinds the same.
constexpr RuleKinds kHP{K::SOLDIER_HP_PLUS_VALUE, K::HERO_HP_PLUS_VALUE,     K::KING_HP_PLUS_VALUE,
                        K::ARCHER_HP_PLUS_VALUE,  K::INFANTRY_HP_PLUS_VALUE, K::DEFENDER_HP_PLUS_VALUE,
                        K::SPEAR_HP_PLUS_VALUE,   K::CAVALRY_HP_PLUS_VALUE};
constexpr RuleKinds kHPPercent{K::SOLDIER_HP_PLUS_PERCENT, K::HERO_HP_PLUS_PERCENT,     K::KING_HP_PLUS_PERCENT,
                               K::ARCHER_HP_PLUS_PERCENT,  K::INFANTRY_HP_PLUS_PERCENT, K::DEFENDER_HP_PLUS_PERCENT,
                               K::SPEAR_HP_PLUS_PERCENT,   K::CAVALRY_HP_PLUS_PERCENT};
// With no all-units kind, a soldier whose sort SortKind does not map, such as STAFF, gets no
// attack speed from these sources.
constexpr RuleKinds kAttackSpeed{K::NONE,
                                 K::HERO_ATTACKSPEED_PLUS_VALUE,
                                 K::KING_ATTACKSPEED_PLUS_VALUE,
                                 K::ARCHER_ATTACKSPEED_PLUS_VALUE,
                                 K::INFANTRY_ATTACKSPEED_PLUS_VALUE,
                                 K::DEFENDER_ATTACKSPEED_PLUS_VALUE,
                                 K::SPEAR_ATTACKSPEED_PLUS_VALUE,
                                 K::CAVALRY_ATTACKSPEED_PLUS_VALUE};
constexpr RuleKinds kAttackRange{K::NONE,
                                 K::HERO_ATTACKRANGE_PLUS_VALUE,
                                 K::KING_ATTACKRANGE_PLUS_VALUE,
                                 K::ARCHER_ATTACKRANGE_PLUS_VALUE,
                                 K::INFANTRY_ATTACKRANGE_PLUS_VALUE,
                                 K::DEFENDER_ATTACKRANGE_PLUS_VALUE,
                                 K::SPEAR_ATTACKRANGE_PLUS_VALUE,
                                 K::CAVALRY_ATTACKRANGE_PLUS_VALUE};
constexpr RuleKinds kMoveSpeed{K::NONE,
                               K::HERO_MOVESPEED_PLUS_VALUE,
                               K::KING_MOVESPEED_PLUS_VALUE,
                               K::ARCHER_MOVESPEED_PLUS_VALUE,
                               K::INFANTRY_MOVESPEED_PLUS_VALUE,
                               K::DEFENDER_MOVESPEED_PLUS_VALUE,
                               K::SPEAR_MOVESPEED_PLUS_VALUE,
                               K::CAVALRY_MOVESPEED_PLUS_VALUE};
// Infantry have no flat knock-back kind.
constexpr RuleKinds kKnockBack{
    K::NONE, K::HERO_KNOCKBACK_PLUS_VALUE,     K::KING_KNOCKBACK_PLUS_VALUE,  K::ARCHER_KNOCKBACK_PLUS_VALUE,
    K::NONE, K::DEFENDER_KNOCKBACK_PLUS_VALUE, K::SPEAR_KNOCKBACK_PLUS_VALUE, K::CAVALRY_KNOCKBACK_PLUS_VALUE};
// The infantry do have an entry here, unlike in the knock-back table above.
constexpr RuleKinds kBlock{K::NONE,
                           K::HERO_BLOCKRATE_PLUS_VALUE,
                           K::KING_BLOCKRATE_PLUS_VALUE,
                           K::ARCHER_BLOCKRATE_PLUS_VALUE,
                           K::INFANTRY_BLOCKRATE_PLUS_VALUE,
                           K::DEFENDER_BLOCKRATE_PLUS_VALUE,
                           K::SPEAR_BLOCKRATE_PLUS_VALUE,
                           K::CAVALRY_BLOCKRATE_PLUS_VALUE};

// The soldier sort column's kind; POLEARM, STAFF, TWOHANDED and the hero sorts have none.
K SortKind(const RuleKinds& kinds, DEFENDER_SORT sort) {
    switch (sort) {
        case DEFENDER_SORT::ARCHER:
        case DEFENDER_SORT::CROSSBOW:
            return kinds.archer;
        case DEFENDER_SORT::INFANTRY:
            return kinds.infantry;
        case DEFENDER_SORT::SHIELD_INFANTRY:
            return kinds.shield;
        case DEFENDER_SORT::SPEAR:
            return kinds.spear;
        case DEFENDER_SORT::CAVALRY:
        case DEFENDER_SORT::CAVALRY_SPEAR:
            return kinds.cavalry;
        // Callers must test for NONE before asking for a sum; EachKind and the flat attack rule
        // both do so.
        default:
            return K::NONE;
    }
}

// The one kind after the all-units kind: by hero type for the king and heroes, else by the soldier's sort.
K UnitKind(const RuleKinds& kinds, HERO_TYPE heroType, DEFENDER_SORT sort) {
    // The hero type is tested before the sort, so the sort of a king or hero plays no part in the
    // choice.
    switch (heroType) {
        case HERO_TYPE::KING:
            return kinds.king;
        case HERO_TYPE::HERO:
            return kinds.hero;
        default:
            return SortKind(kinds, sort);
    }
}

// The rule's kinds in their order; NONE entries are left out.
template <class F>
void EachKind(const RuleKinds& kinds, HERO_TYPE heroType, DEFENDER_SORT sort, F&& f) {
    // The all-units kind comes first. The order matters to the percent rules, because each step
    // works on the value the step before it left and cuts its gain to a whole number.
    if (kinds.all != K::NONE) {
        f(kinds.all);
    }
    const K unit = UnitKind(kinds, heroType, sort);
    if (unit != K::NONE) {
        f(unit);
    }
}

}  // namespace

// Adds up to three sums to the attack, and bypasses EachKind because a king can take two kinds of
// his own here.
void BuffCommonProcessor::SumAttackValueByBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE eHERO_TYPE,
                                               DEFENDER_SORT eDEFENDER_SORT) const {
    // Each sum is cut to a whole number before it is added, so two kinds of 1.6 each raise the
    // value by 2, not by 3. The addition saturates instead of overflowing.
    auto add = [&](K kind) {
        value = BuffArithmetic::AddSaturated(value, TruncSaturated<std::int64_t>(GetBuffSum(kind)));
    };
    add(kAttack.all);
    // Only this rule picks its hero part by the defender type: the king takes the hero kind and then his own.
    if (eDEFENDER_TYPE == DEFENDER_TYPE::HERO) {
        // With sums of 10 for all units, 20 for heroes and 5 for the king, an attack of 100
        // becomes 135 for the king and 130 for another hero.
        add(kAttack.hero);
        if (eHERO_TYPE == HERO_TYPE::KING) {
            add(kAttack.king);
        }
    } else {
        // The hero type is not looked at in this branch; the soldier's sort alone decides, and a
        // sort without a kind keeps just the all-units part.
        const K kind = SortKind(kAttack, eDEFENDER_SORT);
        if (kind != K::NONE) {
            add(kind);
        }
    }
}

void BuffCommonProcessor::SumAttackPercentValueByBuff(std::int64_t& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/,
                                                      HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT) const {
    // The percentages compound instead of being summed first: 1000 with 50 for all units and 25
    // for the unit's kind goes to 1500 and then to 1875.
    EachKind(kAttackPercent, eHERO_TYPE, eDEFENDER_SORT,
             [&](K kind) { value = BuffArithmetic::PercentStep(value, GetBuffSum(kind)); });
}

void BuffCommonProcessor::SumAttackSpeedValueByBuff(float& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/,
                                                    HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT) const {
    // The float stats take the sum as it is, with its fraction, where attack and hit points cut
    // it.
    EachKind(kAttackSpeed, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { value += GetBuffSum(kind); });
}

void BuffCommonProcessor::SumAttackRangeValueByBuff(float& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/,
                                                    HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT) const {
    EachKind(kAttackRange, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { value += GetBuffSum(kind); });
}

void BuffCommonProcessor::SumMoveSpeedValueByBuff(float& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/, HERO_TYPE eHERO_TYPE,
                                                  DEFENDER_SORT eDEFENDER_SORT) const {
    EachKind(kMoveSpeed, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { value += GetBuffSum(kind); });
}

void BuffCommonProcessor::SumHPValueByBuff(std::int64_t& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/, HERO_TYPE eHERO_TYPE,
                                           DEFENDER_SORT eDEFENDER_SORT) const {
    // This form walks the source's rows for itself. A caller that needs both the flat and the
    // percent step should call GetHPSums once and use the static overloads.
    SumHPValueByBuff(value, eHERO_TYPE, eDEFENDER_SORT, GetHPSums(eHERO_TYPE, eDEFENDER_SORT));
}

void BuffCommonProcessor::SumHPPercentValueByBuff(std::int64_t& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/,
                                                  HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT) const {
    SumHPPercentValueByBuff(value, eHERO_TYPE, eDEFENDER_SORT, GetHPSums(eHERO_TYPE, eDEFENDER_SORT));
}

// Collects the flat and the percent sums for one unit, at most four kinds: an all-units kind and a
// unit kind from each table.
BuffArithmetic::BuffSums BuffCommonProcessor::GetHPSums(HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT) const {
    BuffArithmetic::BuffSums sums;
    EachKind(kHP, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { sums.Ask(kind); });
    EachKind(kHPPercent, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { sums.Ask(kind); });
    // The asking has to be finished before this call, since the walk adds only entries whose kind
    // has been asked.
    AddBuffSums(sums);
    return sums;
}

// The sums must come from GetHPSums with the same hero type and sort, because those two pick the
// kinds that are read back here.
void BuffCommonProcessor::SumHPValueByBuff(std::int64_t& value, HERO_TYPE eHERO_TYPE, DEFENDER_SORT eDEFENDER_SORT,
                                           const BuffArithmetic::BuffSums& sums) {
    EachKind(kHP, eHERO_TYPE, eDEFENDER_SORT,
             [&](K kind) { value = BuffArithmetic::AddSaturated(value, TruncSaturated<std::int64_t>(sums.Of(kind))); });
}

void BuffCommonProcessor::SumHPPercentValueByBuff(std::int64_t& value, HERO_TYPE eHERO_TYPE,
                                                  DEFENDER_SORT eDEFENDER_SORT, const BuffArithmetic::BuffSums& sums) {
    // Each step takes its percentage of the value as it stands, so the flat amounts must already
    // be in it if they are to be raised too.
    EachKind(kHPPercent, eHERO_TYPE, eDEFENDER_SORT,
             [&](K kind) { value = BuffArithmetic::PercentStep(value, sums.Of(kind)); });
}

void BuffCommonProcessor::SumKnockBackValueByBuff(float& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/, HERO_TYPE eHERO_TYPE,
                                                  DEFENDER_SORT eDEFENDER_SORT) const {
    // For an infantry soldier both table entries are NONE, so the value stays as it was and no
    // rows are walked.
    EachKind(kKnockBack, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { value += GetBuffSum(kind); });
}

void BuffCommonProcessor::SumKnockBackPercentValueByRelicBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE,
                                                              HERO_TYPE /*eHERO_TYPE*/,
                                                              DEFENDER_SORT eDEFENDER_SORT) const {
    // Both tests must hold, so SHIELD_INFANTRY and the other sorts keep their value.
    if (eDEFENDER_TYPE != DEFENDER_TYPE::SOLDIER || eDEFENDER_SORT != DEFENDER_SORT::INFANTRY) {
        return;
    }
    // A knock-back of 2.0 with a sum of 50 becomes 2.0 + 2.0 * 0.5 = 3.0; a sum of 0 leaves it
    // unchanged.
    value = value + value * (GetBuffSum(K::INFANTRY_KNOCKBACK_PLUS_PERCENT) / 100.0f);
}

void BuffCommonProcessor::SumBlockValueByBuff(float& value, DEFENDER_TYPE /*eDEFENDER_TYPE*/, HERO_TYPE eHERO_TYPE,
                                              DEFENDER_SORT eDEFENDER_SORT) const {
    EachKind(kBlock, eHERO_TYPE, eDEFENDER_SORT, [&](K kind) { value += GetBuffSum(kind); });
}

void BuffCommonProcessor::SumBuildingHPValueByBuff(std::int64_t& value) const {
    // A building has neither hero type nor sort, so a single kind is read, cut to a whole number
    // and added with saturation.
    value = BuffArithmetic::AddSaturated(value, TruncSaturated<std::int64_t>(GetBuffSum(K::BUILDING_HP_PLUS_VALUE)));
}

std::vector<const TableRelicData*> BuffRelicProcessor::GetRelicDataListBySort(BUFF_SORT buffSort) const {
    std::vector<const TableRelicData*> rows;
    for (const DBTableRelicInfo* relic : LocalDBRelicManager::Instance().GetRelicInfoList()) {
        // The owned count is part of the row's key, so a relic whose count has no row is left out
        // of the list.
        const TableRelicData* row = TableRelicManager::Instance().GetRelicData(relic->RELIC_ID, relic->RELIC_COUNT);
        if (row == nullptr) {
            continue;
        }
        bool bHasKind = false;
        // The kind is taken from the buff row's eBUFF_SORT, not from the entry's id, and an id
        // without a buff row never matches.
        for (const auto& [id, value] : row->buffDic) {
            const TableBuffData* buff = TableBuffManager::Instance().GetData(id);
            bHasKind = bHasKind || (buff != nullptr && buff->eBUFF_SORT == buffSort);
        }
        // Pushing after the loop puts a row in the list once, however many of its entries match.
        // The list holds the table's pointers, not copies of the rows.
        if (bHasKind) {
            rows.push_back(row);
        }
    }
    return rows;
}

// Every call starts a fresh BuffSums and walks the source again, so a rule that reads two kinds
// this way walks it twice.
float BuffCommonProcessor::GetBuffSum(BUFF_SORT buffSort) const {
    BuffArithmetic::BuffSums sums;
    sums.Ask(buffSort);
    AddBuffSums(sums);
    return sums.Of(buffSort);
}

// Rows without an asked kind add nothing, so the relic rows need not be picked first.
void BuffRelicProcessor::AddBuffSums(BuffArithmetic::BuffSums& sums) const {
    BuffSlotCount::AddRelicBuffSums(sums);
}

void BuffMapProcessor::AddBuffSums(BuffArithmetic::BuffSums& sums) const {
    BuffSlotCount::AddMapBuffSums(sums);
}

void BuffHeroProcessor::AddBuffSums(BuffArithmetic::BuffSums& sums) const {
    BuffSlotCount::AddHeroBuffSums(sums);
}

void BuffKingProcessor::AddBuffSums(BuffArithmetic::BuffSums& sums) const {
    const TableBuffKingManager& table = TableBuffKingManager::Instance();
    // The row depends on both id and level, and a king buff without a row for its current level
    // adds nothing.
    LocalDBKingBuffManager::Instance().ForEachKingBuff([&](const DBTableKingBuffInfo& buff) {
        if (const TableBuffKingData* row = table.GetData(buff.BUFF_ID, buff.BUFF_LEVEL)) {
            BuffArithmetic::AddBuffsOfKinds(row->buffDic, sums);
        }
    });
}
