#include "battle/ai/TargetSearchIndex.h"

#include <algorithm>
#include <string>

#include <glm/geometric.hpp>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/units/BattleCharUser.h"
#include "battle/units/BattleMilitary_Defender.h"
#include "battle/units/BattleMilitary_Enemy.h"
#include "battle/units/PlayerMilitaryManager.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "platform/core/GameObject.h"
#include "platform/core/Log.h"

namespace {

bool IsDead(const BattleCharUser* battleChar) {
    return battleChar->GetAniProcessor()->GetCurrentBaseAni() == CHAR_BASE_ANI::DIE;
}

// A cached position is the position only while nothing moves a top-level object; objects under a parent would
// move with it unnoticed.
bool IsTopLevel(const fen::GameObject* obj) {
    return obj->GetTransform().Parent() == nullptr;
}

// Calls f(member) for the living units of a registry in its order, commander first.
template <class Registry, class F>
void EachLiving(Registry& militaries, F&& f) {
    for (auto& [id, military] : militaries) {
        for (BattleCharUser* member : military->GetMilitaryObjList()) {
            if (member->OBJECT() != nullptr && !IsDead(member)) {
                f(member->OBJECT());
            }
        }
    }
}

struct Unit {
    BattleMilitaryBase* military = nullptr;
    bool bEnemy = false;
};

// The unit's military and side, as the list operations find them.
Unit UnitOf(fen::GameObject* gUnit) {
    if (gUnit == nullptr) {
        return {};
    }
    if (const AIProcessor* ai = gUnit->GetComponent<AIProcessor>()) {
        BattleCharUser* battleChar = ai->BATTLE_CHAR();
        return {battleChar != nullptr ? dynamic_cast<BattleMilitary_Enemy*>(battleChar->MILITARY()) : nullptr, true};
    }
    if (const DefenderProcessor* defender = gUnit->GetComponent<DefenderProcessor>()) {
        BattleCharUser* battleChar = defender->BATTLE_CHAR();
        return {battleChar != nullptr ? dynamic_cast<BattleMilitary_Defender*>(battleChar->MILITARY()) : nullptr,
                false};
    }
    return {};
}

// A member's range, or nothing when it sees nothing (no object, no processor or character, dead).
bool MemberRange(BattleCharUser* member, bool bEnemy, bool bAttackRange, float& range) {
    fen::GameObject* obj = member->OBJECT();
    if (obj == nullptr || IsDead(member)) {
        return false;
    }
    if (bEnemy) {
        const AIProcessor* processor = obj->GetComponent<AIProcessor>();
        if (processor == nullptr || processor->BATTLE_CHAR() == nullptr || processor->ENEMY_INFO() == nullptr) {
            return false;
        }
        range = bAttackRange ? processor->ENEMY_INFO()->ATTACK_RANGE : processor->ENEMY_INFO()->SEARCH_RANGE;
        return true;
    }
    const DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>();
    if (processor == nullptr || processor->BATTLE_CHAR() == nullptr || processor->DEFENDER_INFO() == nullptr) {
        return false;
    }
    range = bAttackRange ? processor->DEFENDER_INFO()->ATTACK_RANGE : processor->DEFENDER_INFO()->SEARCH_RANGE;
    return true;
}

std::vector<BattleCharUser*> MembersOf(BattleMilitaryBase* military, bool bEnemy) {
    return bEnemy ? static_cast<BattleMilitary_Enemy*>(military)->GetMilitaryObjList()
                  : static_cast<BattleMilitary_Defender*>(military)->GetMilitaryObjList();
}

// The nested loops, as the list operations give them.
std::optional<BattleUtilManager::ObjList> ListOf(fen::GameObject* gUnit, bool bAttackRange, bool bEnemy) {
    const BattleUtilManager& util = BattleUtilManager::Instance();
    return bEnemy ? util.GetMilitaryTargetDefenderList(gUnit, bAttackRange)
                  : util.GetMilitaryTargetEnemyList(gUnit, bAttackRange);
}

}  // namespace

TargetSearchIndex::Stamp TargetSearchIndex::Current() {
    return {fen::Transform::TopLevelMoveCount(), fen::Object::RemovedCount(), s_uBattleChanges};
}

void TargetSearchIndex::Validate() {
    const Stamp now = Current();
    if (m_bStampValid && now == m_Stamp) {
        return;
    }
    m_Stamp = now;
    m_bStampValid = true;
    m_PlayerUnits = {};
    m_EnemyUnits = {};
    m_Sights.clear();
}

const TargetSearchIndex::Side* TargetSearchIndex::SideOf(bool bPlayerUnits) {
    Side& side = bPlayerUnits ? m_PlayerUnits : m_EnemyUnits;
    if (!side.bBuilt) {
        side.bBuilt = true;
        auto add = [&](fen::GameObject* obj) { side.foes.push_back({obj, obj->GetTransform().Position()}); };
        if (bPlayerUnits) {
            if (const auto* militaries = PlayerMilitaryManager::Instance().Militaries()) {
                EachLiving(*militaries, add);
            }
        } else {
            EachLiving(EnemyMilitaryManager::Instance().Militaries(), add);
        }
    }
    const bool bTopLevel =
        std::all_of(side.foes.begin(), side.foes.end(), [](const Foe& foe) { return IsTopLevel(foe.obj); });
    return bTopLevel ? &side : nullptr;
}

const TargetSearchIndex::SquadSight* TargetSearchIndex::SightOf(fen::GameObject* gUnit, bool bAttackRange) {
    if (!m_bEnabled || gUnit == nullptr) {
        return nullptr;
    }
    Validate();
    const Unit unit = UnitOf(gUnit);
    if (unit.military == nullptr) {
        return nullptr;
    }
    const Key key{unit.military, bAttackRange};
    if (auto it = m_Sights.find(key); it != m_Sights.end()) {
        return &it->second;
    }
    const Side* side = SideOf(unit.bEnemy);
    if (side == nullptr) {
        return nullptr;
    }
    SquadSight sight;
    const std::vector<BattleCharUser*> members = MembersOf(unit.military, unit.bEnemy);
    if (!members.empty()) {
        sight.bNone = false;
        std::vector<int> lastMember(side->foes.size(), -1);
        for (std::size_t m = 0; m < members.size(); ++m) {
            float range = 0.0f;
            if (!MemberRange(members[m], unit.bEnemy, bAttackRange, range)) {
                continue;
            }
            fen::GameObject* obj = members[m]->OBJECT();
            if (!IsTopLevel(obj)) {
                return nullptr;
            }
            const glm::vec3 at = obj->GetTransform().Position();
            for (std::size_t f = 0; f < side->foes.size(); ++f) {
                // The range queries' own test.
                if (glm::distance(side->foes[f].pos, at) <= range) {
                    lastMember[f] = static_cast<int>(m);
                }
            }
        }
        for (std::size_t f = 0; f < side->foes.size(); ++f) {
            if (lastMember[f] >= 0) {
                sight.seen.push_back({side->foes[f].obj, side->foes[f].pos, lastMember[f], static_cast<int>(f)});
            }
        }
    }
    ++m_i64Builds;
    return &m_Sights.emplace(key, std::move(sight)).first->second;
}

fen::GameObject* TargetSearchIndex::Nearest(fen::GameObject* gUnit, const SquadSight& sight) const {
    const glm::vec3 center = gUnit->GetTransform().Position();
    const Seen* best = nullptr;
    float bestDistance = 0.0f;
    for (const Seen& seen : sight.seen) {
        const float distance = glm::distance(center, seen.pos);
        // The concatenated list's last entry at the least distance: the latest member, then the later foe.
        const bool bLater = best == nullptr || seen.lastMember > best->lastMember ||
                            (seen.lastMember == best->lastMember && seen.regIdx > best->regIdx);
        if (best == nullptr || distance < bestDistance || (distance == bestDistance && bLater)) {
            best = &seen;
            bestDistance = distance;
        }
    }
    return best != nullptr ? best->obj : nullptr;
}

void TargetSearchIndex::Mismatch(const char* question, fen::GameObject* gUnit) {
    ++m_i64Mismatches;
    fen::Log::Error(std::string("ERROR, TargetSearchIndex, ") + question +
                    " differs from the squad lists : " + (gUnit != nullptr ? gUnit->Name() : std::string("null")));
}

fen::GameObject* TargetSearchIndex::GetNear(fen::GameObject* gUnit, bool bAttackRange) {
    const SquadSight* sight = SightOf(gUnit, bAttackRange);
    const bool bEnemy = UnitOf(gUnit).bEnemy;
    if (sight == nullptr) {
        return BattleUtilManager::GetNearObj(gUnit, ListOf(gUnit, bAttackRange, bEnemy));
    }
    fen::GameObject* answer = sight->bNone ? nullptr : Nearest(gUnit, *sight);
    if (m_bSideBySide && answer != BattleUtilManager::GetNearObj(gUnit, ListOf(gUnit, bAttackRange, bEnemy))) {
        Mismatch("GetNear", gUnit);
    }
    return answer;
}

bool TargetSearchIndex::IsSeen(fen::GameObject* gUnit, fen::GameObject* target) {
    if (target == nullptr) {
        return false;
    }
    auto byLists = [&] {
        const std::optional<BattleUtilManager::ObjList> list = ListOf(gUnit, false, UnitOf(gUnit).bEnemy);
        return list && std::find(list->begin(), list->end(), target) != list->end();
    };
    const SquadSight* sight = SightOf(gUnit, false);
    if (sight == nullptr) {
        return byLists();
    }
    const bool answer =
        std::any_of(sight->seen.begin(), sight->seen.end(), [&](const Seen& seen) { return seen.obj == target; });
    if (m_bSideBySide && answer != byLists()) {
        Mismatch("IsSeen", gUnit);
    }
    return answer;
}

bool TargetSearchIndex::IsAnySeen(fen::GameObject* gUnit) {
    auto byLists = [&] {
        const std::optional<BattleUtilManager::ObjList> list = ListOf(gUnit, false, UnitOf(gUnit).bEnemy);
        return list && !list->empty();
    };
    const SquadSight* sight = SightOf(gUnit, false);
    if (sight == nullptr) {
        return byLists();
    }
    const bool answer = !sight->seen.empty();
    if (m_bSideBySide && answer != byLists()) {
        Mismatch("IsAnySeen", gUnit);
    }
    return answer;
}
