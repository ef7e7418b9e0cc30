// BattleUtilManager: squad sight (the list operations stay as the rules give them; the searches' questions go
// through TargetSearchIndex), the HUD slot compaction and the soldier upgrade.

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "battle/BattleHud.h"
#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/TargetSearchIndex.h"
#include "battle/map/MapManager.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "gamedata/Define/DefineManager.h"
#include "gamedata/savedb/DBTables.h"
#include "gamedata/savedb/LocalDBHeroManager.h"
#include "gamedata/savedb/LocalDBSoldierManager.h"
#include "gamedata/tables/TableHeroManager.h"
#include "gamedata/tables/TableSoldierManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"
#include "shell/Services/UIManager.h"
#include "shell/Util/UtilManager.h"

namespace {

using ObjList = BattleUtilManager::ObjList;

// Death is read from the base animation and not from hit points. Neither the character nor its
// animation processor is tested for null, so the caller must pass a fully built one.
bool IsDead(const BattleCharUser* battleChar) {
    return battleChar->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE;
}

// The living enemy units within the range: registry order, commander before soldiers.
ObjList EnemiesWithInRange(glm::vec3 v3AttackerPos, float fRange) {
    // Takes just a position and a range, so it can be handed to SquadList directly as its query.
    return EnemyMilitaryManager::Instance().GetEnemyListWithInRange(v3AttackerPos, fRange);
}

// The members of the unit's own military, or none. Processor is the unit's kind of unit processor.
template <class Processor, class Military>
std::optional<std::vector<BattleCharUser*>> MembersOf(fen::GameObject* gUnit) {
    // Follows the object to its processor, its character and its military; one missing link leaves
    // the result without a value.
    Processor* processor = gUnit != nullptr ? gUnit->GetComponent<Processor>() : nullptr;
    BattleCharUser* battleChar = processor != nullptr ? processor->BATTLE_CHAR() : nullptr;
    // The cast gives null when the military belongs to the other side, so a wrong pairing of
    // Processor and Military yields no members.
    auto* military = battleChar != nullptr ? dynamic_cast<Military*>(battleChar->MILITARY()) : nullptr;
    if (military == nullptr) {
        return std::nullopt;
    }
    std::vector<BattleCharUser*> members = military->GetMilitaryObjList();
    // A military without members counts as no military, which keeps "no squad" (no value) apart
    // from "the squad sees nobody" (an empty list).
    if (members.empty()) {
        return std::nullopt;
    }
    return members;
}

// A unit without its info gets -1, which stays distinct from a real range of 0. The same holds for
// the player's overload below.
float RangeOf(const AIProcessor& processor, bool bAttackRange) {
    const BATTLE_ENEMY_INFO* info = processor.ENEMY_INFO();
    return info == nullptr ? -1.0f : (bAttackRange ? info->ATTACK_RANGE : info->SEARCH_RANGE);
}
float RangeOf(const DefenderProcessor& processor, bool bAttackRange) {
    const BATTLE_DEFENDER_INFO* info = processor.DEFENDER_INFO();
    return info == nullptr ? -1.0f : (bAttackRange ? info->ATTACK_RANGE : info->SEARCH_RANGE);
}

// Each living member's foes within its own range, concatenated in member order.
template <class Processor, class Military, class Query>
std::optional<ObjList> SquadList(fen::GameObject* gUnit, bool bAttackRange, Query&& query) {
    const std::optional<std::vector<BattleCharUser*>> members = MembersOf<Processor, Military>(gUnit);
    if (!members) {
        return std::nullopt;
    }
    ObjList out;
    for (BattleCharUser* member : *members) {
        fen::GameObject* obj = member->OBJECT();
        Processor* processor = obj != nullptr ? obj->GetComponent<Processor>() : nullptr;
        // A member is skipped when its object, processor or character is missing, or when it is
        // dying. One lost member therefore does not blind the rest of the squad.
        if (processor == nullptr || processor->BATTLE_CHAR() == nullptr || IsDead(member)) {
            continue;
        }
        // Measured from the member and not from gUnit. With gUnit at x = 0 and a member at x = 8
        // with range 5, a foe at x = 12 is listed, being 4 away from that member.
        const ObjList seen = query(obj->GetTransform().Position(), RangeOf(*processor, bAttackRange));
        // A foe seen by three members is entered three times. The order matters too, because
        // GetNearObj settles equal distances by position in the list.
        out.insert(out.end(), seen.begin(), seen.end());
    }
    // With every member dead this is an empty list that still has a value.
    return out;
}

}  // namespace

// The template argument names the side being searched, not the side asking. The header declares
// both specialisations, so that other source files do not instantiate the general template, which
// has no value to give.
template <>
std::optional<ObjList> BattleUtilManager::GetTargetListInRange<DefenderProcessor>(glm::vec3 v3TargetPos, float fRange) {
    return PlayerMilitaryManager::Instance().GetDefenderListWithInRange(v3TargetPos, fRange);
}

template <>
std::optional<ObjList> BattleUtilManager::GetTargetListInRange<AIProcessor>(glm::vec3 v3TargetPos, float fRange) {
    return EnemiesWithInRange(v3TargetPos, fRange);
}

std::optional<ObjList> BattleUtilManager::GetMilitaryTargetDefenderList(fen::GameObject* gEnemy,
                                                                        bool bAttackRange) const {
    // The query is a member function of the registry, so a lambda adapts it to the position and
    // range form that SquadList calls.
    return SquadList<AIProcessor, BattleMilitary_Enemy>(gEnemy, bAttackRange, [](glm::vec3 at, float range) {
        return PlayerMilitaryManager::Instance().GetDefenderListWithInRange(at, range);
    });
}

std::optional<ObjList> BattleUtilManager::GetMilitaryTargetEnemyList(fen::GameObject* gDefender,
                                                                     bool bAttackRange) const {
    return SquadList<DefenderProcessor, BattleMilitary_Defender>(gDefender, bAttackRange, EnemiesWithInRange);
}

fen::GameObject* BattleUtilManager::GetNearObj(fen::GameObject* gCenter, const std::optional<ObjList>& targetObjList) {
    if (!targetObjList || gCenter == nullptr) {
        return nullptr;
    }
    const glm::vec3 center = gCenter->GetTransform().Position();
    fen::GameObject* best = nullptr;
    // Means nothing until best is set, which is why the first entry is taken whatever its
    // distance. For distances 5, 3, 3 the third entry is returned. Entries are used without a null
    // test, so the list must hold none.
    float bestDistance = 0.0f;
    for (fen::GameObject* obj : *targetObjList) {
        const float distance = glm::distance(center, obj->GetTransform().Position());
        // At most the best so far: equal distances go to the later entry.
        if (best == nullptr || distance <= bestDistance) {
            best = obj;
            bestDistance = distance;
        }
    }
    return best;
}

fen::GameObject* BattleUtilManager::GetMilitaryTargetNearDefender(fen::GameObject* gEnemy, bool bAttackRange) const {
    // The result is meant to equal GetNearObj over GetMilitaryTargetDefenderList, but the index
    // answers it. A change to the ranges, the skipped members or the tie rule in this file has to
    // be matched in TargetSearchIndex.
    return TargetSearchIndex::Instance().GetNear(gEnemy, bAttackRange);
}

fen::GameObject* BattleUtilManager::GetMilitaryTargetNearEnemy(fen::GameObject* gDefender) const {
    // False asks with the search range; the attack range variant below passes true.
    return TargetSearchIndex::Instance().GetNear(gDefender, false);
}

fen::GameObject* BattleUtilManager::GetMilitaryTargetNearEnemyByAttackRange(fen::GameObject* gDefender) const {
    return TargetSearchIndex::Instance().GetNear(gDefender, true);
}

fen::GameObject* BattleUtilManager::FindEnemyMilitaryAttackTarget(fen::GameObject* gEnemy, bool bAttackRange) const {
    // A player unit seen by any squad member comes before every building, even when a building
    // stands closer.
    if (fen::GameObject* defender = GetMilitaryTargetNearDefender(gEnemy, bAttackRange)) {
        return defender;
    }
    // Buildings are seen by the unit alone, with its own range.
    const AIProcessor* processor = gEnemy != nullptr ? gEnemy->GetComponent<AIProcessor>() : nullptr;
    // Without the info there is no range to ask with, so the -1 from RangeOf never reaches the
    // building search.
    if (processor == nullptr || processor->ENEMY_INFO() == nullptr) {
        return nullptr;
    }
    return MapManager::Instance().GetAttackPossibleBuilding(gEnemy->GetTransform().Position(),
                                                            RangeOf(*processor, bAttackRange));
}

// ---- HUD slots ----

void BattleUtilManager::SortHeroUIPosIdx() {
    // Fills gaps by moving one hero per round into a free slot and freeing the slot it left. With
    // five slots and heroes at 0, 2 and 4, the free list is 1, 3. The hero at 2 goes to 1, the one
    // at 4 to 3, and then that one from 3 to 2. The heroes end at 0, 1, 2, no hero stands above a
    // free slot, and the loop stops.
    LocalDBHeroManager& heroes = LocalDBHeroManager::Instance();
    std::vector<int> free;
    for (int slot = 0; slot < DefineManager::Instance().MILITARY_HERO_MAX; ++slot) {
        free.push_back(slot);
    }
    // A hero with a negative slot is not placed: it takes no slot here, and it never moves below,
    // since each free slot is at least 0. A slot outside the list is not found and must not be
    // erased.
    for (const DBTableHeroInfo* hero : heroes.GetHeroInfoList()) {
        if (hero->HERO_UI_POS_IDX >= 0) {
            if (auto it = std::find(free.begin(), free.end(), hero->HERO_UI_POS_IDX); it != free.end()) {
                free.erase(it);
            }
        }
    }
    // The round limit bounds the loop whatever the rows hold; it normally ends at the break, once
    // no hero stands at or above a free slot.
    for (int round = 0; round < 100; ++round) {
        DBTableHeroInfo* moved = nullptr;
        std::size_t freeIdx = 0;
        for (std::size_t i = 0; i < free.size() && moved == nullptr; ++i) {
            // Takes the first match in list order, not the hero nearest the gap, so the heroes'
            // relative order can change. With A at 4 listed before B at 2 and slot 0 free, A lands
            // on 0 and B on 1.
            for (DBTableHeroInfo* hero : heroes.GetHeroInfoList()) {
                if (hero->HERO_UI_POS_IDX >= free[i]) {
                    moved = hero;
                    freeIdx = i;
                    break;
                }
            }
        }
        if (moved == nullptr) {
            break;
        }
        // Copied by value, because the push_back below may reallocate the list.
        const int slot = free[freeIdx];
        // The old slot has to be read before the update gives the row its new one. Appending at
        // the end leaves freeIdx valid for the erase.
        free.push_back(moved->HERO_UI_POS_IDX);
        heroes.UpdateUIPosIdx(moved->HERO_KIND, slot, false);
        free.erase(free.begin() + static_cast<std::ptrdiff_t>(freeIdx));
    }
    // The table is updated once, after the last move, and the buttons are refreshed only when the
    // slots are final.
    heroes.UpdateTable();
    BattleHud::Instance().RefreshHeroBtn();
}

// The slot follows the last soldier's and is not searched for, so a gap lower down is not offered;
// SortSoldierUIPosIdx is what closes gaps. Soldiers at 0, 1 and 2 give 3, provided the hero may
// lead at least four.
int BattleUtilManager::GetEmptySolMinPosIdx(BattleMilitary_Defender* militaryDefender) const {
    if (militaryDefender == nullptr) {
        fen::Log::Error("ERROR, militaryDefender is null");
        return -1;
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(militaryDefender->GetCommanderKind());
    const TableHeroData* row =
        hero != nullptr ? TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL) : nullptr;
    if (row == nullptr) {
        return -1;
    }
    const std::vector<INGAME_SOL_INFO*> soldiers = militaryDefender->GetMilitarySolListByIndex();
    // Also protects the back() call below, which is undefined on an empty vector.
    if (soldiers.empty()) {
        return 0;
    }
    const DBTableSoldierInfo* last =
        LocalDBSoldierManager::Instance().GetDBSoldierInfo(soldiers.back()->SOLDIER_UNIQUE_ID);
    const int slot = last != nullptr ? last->MILITARY_POS_IDX + 1 : 0;
    // Slots count from 0, so a total of 4 allows 3 at most and turns 4 away.
    if (slot < UtilManager::Instance().GetTotalHeroSoldierCount(row)) {
        return slot;
    }
    fen::Log::Error("ERROR, iEmptySolPos is Max Exceed. Hero Sol Count : " + std::to_string(row->iSoldierCount) +
                    ", EmptyPos : " + std::to_string(slot));
    return -1;
}

void BattleUtilManager::SortSoldierUIPosIdx(BattleMilitary_Defender* militaryDefender) {
    if (militaryDefender == nullptr || militaryDefender->COMMANDER() == nullptr) {
        return;
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(militaryDefender->GetCommanderKind());
    if (hero == nullptr || TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL) == nullptr) {
        return;
    }
    LocalDBSoldierManager& soldiers = LocalDBSoldierManager::Instance();
    // Works on the saved rows and not on the field's soldier records. Soldiers on spots 4, 0 and 7
    // get slots 1, 0 and 2.
    std::vector<DBTableSoldierInfo*> rows = soldiers.GetDBSoldierInfoList(militaryDefender->MILITARY_ID());
    // The stable sort keeps rows that share a spot in their list order, so repeated calls do not
    // shuffle them.
    std::stable_sort(rows.begin(), rows.end(), [](const DBTableSoldierInfo* a, const DBTableSoldierInfo* b) {
        return a->MILITARY_BATTLE_POS_IDX < b->MILITARY_BATTLE_POS_IDX;
    });
    for (std::size_t i = 0; i < rows.size(); ++i) {
        // Numbering without gaps is what lets GetEmptySolMinPosIdx simply add one to the last
        // slot.
        soldiers.UpdateSolPos(rows[i]->SOLDIER_UNIQUE_ID, static_cast<std::int32_t>(i));
    }
    BattleHud::Instance().RefreshMilitarySolBtn();
}

int BattleUtilManager::GetEmptySolBattlePosIdx(BattleMilitary_Defender* militaryDefender) const {
    if (militaryDefender == nullptr) {
        return -1;
    }
    const std::vector<DBTableSoldierInfo*> rows =
        LocalDBSoldierManager::Instance().GetDBSoldierInfoList(militaryDefender->MILITARY_ID());
    // Unlike the UI slot, the spot is searched from 0 upwards, so gaps are reused: with 0, 1 and 3
    // taken the answer is 2. The limit is the general soldier maximum; the hero's own capacity is
    // tested in GetEmptySolMinPosIdx.
    for (int spot = 0; spot < DefineManager::Instance().MILITARY_SOLDIER_MAX; ++spot) {
        const bool bUsed = std::any_of(rows.begin(), rows.end(), [&](const DBTableSoldierInfo* row) {
            return row->MILITARY_BATTLE_POS_IDX == spot;
        });
        if (!bUsed) {
            return spot;
        }
    }
    return -1;
}

bool BattleUtilManager::UpgradeSoldier(INGAME_SOL_INFO* solInfo, std::int64_t i64UpgradeKind) {
    if (solInfo == nullptr) {
        return false;
    }
    // The replacement rewrites saved rows, so a soldier without one cannot be upgraded.
    const DBTableSoldierInfo* row = LocalDBSoldierManager::Instance().GetDBSoldierInfo(solInfo->SOLDIER_UNIQUE_ID);
    if (row == nullptr) {
        return false;
    }
    // The old soldier goes only when the new one can take its place: an unknown kind, or a military that the
    // capacity no longer allows even without the old one, would cost a soldier and give nothing.
    PlayerMilitaryManager& registry = PlayerMilitaryManager::Instance();
    BattleMilitary_Defender* military = registry.GetMilitaryByMilitaryID(solInfo->MILITARY_ID());
    if (TableSoldierManager::Instance().GetSoldierData(i64UpgradeKind) == nullptr || military == nullptr) {
        return false;
    }
    const DBTableHeroInfo* hero = LocalDBHeroManager::Instance().GetHeroInfo(military->GetCommanderKind());
    const TableHeroData* heroRow =
        hero != nullptr ? TableHeroManager::Instance().GetHeroData(hero->HERO_KIND, hero->HERO_LEVEL) : nullptr;
    // The soldier being replaced does not count against the capacity. With room for 4, a full
    // squad of 4 leaves 3 others and may upgrade; a squad of 5 leaves 4 and is refused.
    const int others = static_cast<int>(military->GetMilitarySolListByIndex().size()) - 1;
    if (heroRow == nullptr || others >= UtilManager::Instance().GetTotalHeroSoldierCount(heroRow)) {
        return false;
    }
    // Nothing has been changed up to this point, so each earlier return leaves the soldier as it
    // was. After a true result solInfo refers to the replaced soldier, not the new one.
    return registry.ReplaceSol(solInfo, i64UpgradeKind);
}

bool BattleUtilManager::IsSolPosUpgradeUIOpen(int iMilitaryPosIdx) const {
    UIManager& ui = UIManager::Instance();
    const BattleHud& hud = BattleHud::Instance();
    // A popup counts only if it is shown and also belongs to the asked slot; either of the two is
    // enough.
    return (ui.IsShow(UI_POPUP::UI_UPGRADE_SOL_CLASS) &&
            hud.MilitarySolPosIdx(UI_POPUP::UI_UPGRADE_SOL_CLASS) == iMilitaryPosIdx) ||
           (ui.IsShow(UI_POPUP::UI_DIVIDE_SOL_CLASS) &&
            hud.MilitarySolPosIdx(UI_POPUP::UI_DIVIDE_SOL_CLASS) == iMilitaryPosIdx);
}

void BattleUtilManager::CloseSolUpgradeUI() {
    UIManager& ui = UIManager::Instance();
    ui.Close(UI_POPUP::UI_UPGRADE_SOL_CLASS, false);
    ui.Close(UI_POPUP::UI_DIVIDE_SOL_CLASS, false);
}
