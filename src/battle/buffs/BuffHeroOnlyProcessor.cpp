/*
 * Applies the buffs that a commanding hero gives to the units of its military. Each public method
 * names a unit and a commander, and EachSquadBuff finds the commander's table row and hands over
 * its entries one by one. The method then keeps the entries whose id and commander sort match its
 * rule, and changes the caller's value in place. Attack and hit points grow by compounding
 * percentages, the float stats by plain addition. Without a commander row the value stays
 * unchanged.
 */
#include "battle/buffs/BuffHeroOnlyProcessor.h"

#include "gamedata/BuffArithmetic.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/tables/TableBuffManager.h"
#include "gamedata/tables/TableHeroManager.h"

namespace {

// The commanding hero's row: level 1 must exist; the saved level's row is taken instead when it exists.
const TableHeroData* CommanderRow(std::int64_t i64MilitaryHeroKind) {
    // The level 1 row acts as a gate: without it the commander gives nothing, even if a row for
    // the saved level exists.
    const TableHeroData* row = TableHeroManager::Instance().GetHeroData(i64MilitaryHeroKind, 1);
    if (row == nullptr) {
        return nullptr;
    }
    // A hero that is not in the save keeps the level 1 row.
    if (const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(i64MilitaryHeroKind)) {
        // If a hero is saved at level 7 but the table has no row for level 7, the level 1 row
        // stays in use.
        if (const TableHeroData* saved = TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL)) {
            row = saved;
        }
    }
    return row;
}

// Calls f(id, value) for each entry of the commander's list, in list order, whose id has a Table_Buff row.
template <class F>
void EachSquadBuff(std::int64_t i64MilitaryHeroKind, F&& f) {
    const TableHeroData* row = CommanderRow(i64MilitaryHeroKind);
    // No row means f is never called, so callers need no test of their own for an unknown
    // commander.
    if (row == nullptr) {
        return;
    }
    for (const auto& [id, value] : row->buffDic) {
        if (TableBuffManager::Instance().GetData(id) != nullptr) {
            // The entry's id itself serves as the buff kind here, whereas the relic list reads the
            // kind from the buff row. The commander's sort goes along so that the caller can check
            // who is giving the buff.
            f(static_cast<BUFF_SORT>(id), value, row->sortType);
        }
    }
}

}  // namespace

void BuffHeroOnlyProcessor::SumAttackPercentValueByHeroBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE,
                                                            HERO_TYPE /*eHERO_TYPE*/, DEFENDER_SORT eDEFENDER_SORT,
                                                            std::int64_t i64MilitaryHeroKind) const {
    const bool bSoldier = eDEFENDER_TYPE == DEFENDER_TYPE::SOLDIER;
    EachSquadBuff(i64MilitaryHeroKind, [&](BUFF_SORT id, float buff, DEFENDER_SORT commander) {
        // Stays false unless a case below accepts the entry, so ids that belong to other stats in
        // the same list are passed over.
        bool bTakes = false;
        switch (id) {
            case BUFF_SORT::GONGGYEOGDAEJANG_SOLDIER_ATTACK_PLUS_PERCENT:
                bTakes = bSoldier && commander == DEFENDER_SORT::HERO_GONGGYEOGDAEJANG;
                break;
            case BUFF_SORT::LYUI_SOLDIER_ATTACK_PLUS_PERCENT:
                bTakes = bSoldier && commander == DEFENDER_SORT::HERO_LYUI;
                break;
            case BUFF_SORT::KEULLEMO_CROSSBOWARCHERSODIER_ATTACK_PLUS_PERCENT:
                // The narrowest of the soldier cases: the unit must also be a CROSSBOW, so an
                // ARCHER under the same commander gains nothing.
                bTakes =
                    bSoldier && eDEFENDER_SORT == DEFENDER_SORT::CROSSBOW && commander == DEFENDER_SORT::HERO_KEULLEMO;
                break;
            case BUFF_SORT::YOMI_SOLDIER_ATTACK_PLUS_PERCENT:
                bTakes = bSoldier && commander == DEFENDER_SORT::HERO_YOMI;
                break;
            case BUFF_SORT::PENTAD_ATTACK_PLUS_PERCENT:
                // The unit is recognised by its sort, not by its defender type, so the soldiers of
                // this commander do not take the entry.
                bTakes = eDEFENDER_SORT == DEFENDER_SORT::HERO_PENTAD && commander == DEFENDER_SORT::HERO_PENTAD;
                break;
            case BUFF_SORT::GOLLUMAN_ATTACK_PLUS_VALUE:
                // Named a value, applied as a percentage, to the hero himself.
                bTakes = eDEFENDER_TYPE == DEFENDER_TYPE::HERO && commander == DEFENDER_SORT::HERO_GOLLUMAN;
                break;
            default:
                break;
        }
        if (bTakes) {
            // Accepted entries compound in list order: 200 with entries of 50 and 25 goes to 300
            // and then to 375. The gain is cut to a whole number at each step, so 101 with 50
            // becomes 151.
            value = BuffArithmetic::PercentStep(value, buff);
        }
    });
}

void BuffHeroOnlyProcessor::SumHPPercentValueByHeroBuff(std::int64_t& value, DEFENDER_TYPE eDEFENDER_TYPE,
                                                        HERO_TYPE /*eHERO_TYPE*/, DEFENDER_SORT /*eDEFENDER_SORT*/,
                                                        std::int64_t i64MilitaryHeroKind) const {
    // Neither hit-point entry concerns anyone but soldiers, so other units return before any table
    // lookup.
    if (eDEFENDER_TYPE != DEFENDER_TYPE::SOLDIER) {
        return;
    }
    EachSquadBuff(i64MilitaryHeroKind, [&](BUFF_SORT id, float buff, DEFENDER_SORT commander) {
        // Id and commander sort are tested as a pair; an entry listed under a different commander
        // has no effect.
        if ((id == BUFF_SORT::SUBIDAEJANG_SOLDIER_HP_PLUS_PERCENT && commander == DEFENDER_SORT::HERO_SUBIDAEJANG) ||
            (id == BUFF_SORT::LYUI_SOLDIER_HP_PLUS_PERCENT && commander == DEFENDER_SORT::HERO_LYUI)) {
            value = BuffArithmetic::PercentStep(value, buff);
        }
    });
}

namespace {

// A soldier adds the entry of that id under a commander of that sort.
void AddSoldierValue(float& value, DEFENDER_TYPE type, std::int64_t i64MilitaryHeroKind, BUFF_SORT wanted,
                     DEFENDER_SORT commanderSort) {
    if (type != DEFENDER_TYPE::SOLDIER) {
        return;
    }
    EachSquadBuff(i64MilitaryHeroKind, [&](BUFF_SORT id, float buff, DEFENDER_SORT commander) {
        if (id == wanted && commander == commanderSort) {
            // The amount is added with its fraction and without a percent step. If the list holds
            // the id more than once, each entry counts.
            value += buff;
        }
    });
}

}  // namespace

void BuffHeroOnlyProcessor::SumAttackSpeedValueByHeroBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE,
                                                          HERO_TYPE /*eHERO_TYPE*/, DEFENDER_SORT /*eDEFENDER_SORT*/,
                                                          std::int64_t i64MilitaryHeroKind) const {
    // The unit's own sort is not passed on, so soldiers of every sort gain the same amount.
    AddSoldierValue(value, eDEFENDER_TYPE, i64MilitaryHeroKind, BUFF_SORT::GAICHYEO_SOLDIER_ATTACKSPEED_PLUS_VALUE,
                    DEFENDER_SORT::HERO_GAICHYEO);
}

void BuffHeroOnlyProcessor::SumKnockBackValueByHeroBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE,
                                                        HERO_TYPE /*eHERO_TYPE*/, DEFENDER_SORT /*eDEFENDER_SORT*/,
                                                        std::int64_t i64MilitaryHeroKind) const {
    AddSoldierValue(value, eDEFENDER_TYPE, i64MilitaryHeroKind, BUFF_SORT::LAITO_SOLDIER_KNOCKBACK_PLUS_VALUE,
                    DEFENDER_SORT::HERO_lAITO);
}

void BuffHeroOnlyProcessor::SumBlockValueByBuff(float& value, DEFENDER_TYPE eDEFENDER_TYPE, HERO_TYPE /*eHERO_TYPE*/,
                                                DEFENDER_SORT /*eDEFENDER_SORT*/,
                                                std::int64_t i64MilitaryHeroKind) const {
    // This commander's soldiers gain block here, while the PENTAD attack entry above goes to units
    // of the commander's own sort.
    AddSoldierValue(value, eDEFENDER_TYPE, i64MilitaryHeroKind, BUFF_SORT::PENTAD_SOLDIER_BLOCKRATE_PLUS_VALUE,
                    DEFENDER_SORT::HERO_PENTAD);
}
