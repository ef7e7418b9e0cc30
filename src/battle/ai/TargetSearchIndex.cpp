#include "battle/ai/TargetSearchIndex.h"

#include <algorithm>
#include <limits>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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

// Calls f(member) for the living units of a registry in its order, commander first; members is scratch room.
template <class Registry, class F>
void EachLiving(Registry& militaries, std::vector<BattleCharUser*>& members, F&& f) {
    for (auto& [id, military] : militaries) {
        members.clear();
        military->AppendMilitaryObjs(members);
        for (BattleCharUser* member : members) {
            if (member->OBJECT() != nullptr && !IsDead(member)) {
                f(member->OBJECT());
            }
        }
    }
}

using Unit = TargetSearchIndex::Unit;

BattleMilitary_Enemy* AsEnemy(BattleMilitaryBase* military) {
    return military != nullptr ? military->AsEnemy() : nullptr;
}

BattleMilitary_Defender* AsDefender(BattleMilitaryBase* military) {
    return military != nullptr ? military->AsDefender() : nullptr;
}

// The unit's military and side, as the list operations find them; held is what they were read from (the brain, or
// the object without one).
Unit UnitOf(fen::GameObject* gUnit, fen::Ref<fen::Object>* held = nullptr) {
    if (gUnit == nullptr) {
        return {};
    }
    if (AIProcessor* ai = gUnit->GetComponent<AIProcessor>()) {
        if (held != nullptr) {
            *held = ai;
        }
        BattleCharUser* battleChar = ai->BATTLE_CHAR();
        return {battleChar != nullptr ? AsEnemy(battleChar->MILITARY()) : nullptr, true};
    }
    if (DefenderProcessor* defender = gUnit->GetComponent<DefenderProcessor>()) {
        if (held != nullptr) {
            *held = defender;
        }
        BattleCharUser* battleChar = defender->BATTLE_CHAR();
        return {battleChar != nullptr ? AsDefender(battleChar->MILITARY()) : nullptr, false};
    }
    if (held != nullptr) {
        *held = gUnit;
    }
    return {};
}

// Where a member's range is kept, or null when it sees nothing (no object, no processor or character, dead); held
// becomes the processor that keeps it. The record lasts as long as the cast does: a new one is a record filled.
const float* MemberRange(BattleCharUser* member, bool bEnemy, bool bAttackRange, fen::Ref<fen::Object>& held) {
    fen::GameObject* obj = member->OBJECT();
    if (obj == nullptr || IsDead(member)) {
        return nullptr;
    }
    if (bEnemy) {
        AIProcessor* processor = obj->GetComponent<AIProcessor>();
        if (processor == nullptr || processor->BATTLE_CHAR() == nullptr || processor->ENEMY_INFO() == nullptr) {
            return nullptr;
        }
        held = processor;
        return bAttackRange ? &processor->ENEMY_INFO()->ATTACK_RANGE : &processor->ENEMY_INFO()->SEARCH_RANGE;
    }
    DefenderProcessor* processor = obj->GetComponent<DefenderProcessor>();
    if (processor == nullptr || processor->BATTLE_CHAR() == nullptr || processor->DEFENDER_INFO() == nullptr) {
        return nullptr;
    }
    held = processor;
    return bAttackRange ? &processor->DEFENDER_INFO()->ATTACK_RANGE : &processor->DEFENDER_INFO()->SEARCH_RANGE;
}

void MembersOf(BattleMilitaryBase* military, bool bEnemy, std::vector<BattleCharUser*>& members) {
    members.clear();
    if (bEnemy) {
        static_cast<BattleMilitary_Enemy*>(military)->AppendMilitaryObjs(members);
    } else {
        static_cast<BattleMilitary_Defender*>(military)->AppendMilitaryObjs(members);
    }
}

// The nested loops, as the list operations give them.
std::optional<BattleUtilManager::ObjList> ListOf(fen::GameObject* gUnit, bool bAttackRange, bool bEnemy) {
    const BattleUtilManager& util = BattleUtilManager::Instance();
    return bEnemy ? util.GetMilitaryTargetDefenderList(gUnit, bAttackRange)
                  : util.GetMilitaryTargetEnemyList(gUnit, bAttackRange);
}

}  // namespace

TargetSearchIndex::Stamp TargetSearchIndex::Current() {
    return {fen::Transform::TopLevelMoveCount(), fen::Object::RemovedCount(), s_uBattleChanges,
            fen::Transform::ReparentCount()};
}

void TargetSearchIndex::Validate() {
    const Stamp now = Current();
    if (m_bStampValid && now == m_Stamp) {
        return;
    }
    // A removal of what the index does not hold (an arrow, an effect) leaves the cast as it is.
    const bool bSameCast = m_bStampValid && now.SameCast(m_Stamp) && (now.removed == m_Stamp.removed || HeldAlive());
    m_Stamp = now;
    m_bStampValid = true;
    if (bSameCast) {
        // Only moves: the same units see with the same ranges, from wherever they stand when next asked.
        m_PlayerUnits.bPlaced = false;
        m_EnemyUnits.bPlaced = false;
        for (std::size_t i = 0; i < m_SightKeys.size(); ++i) {
            m_SightStore[i].bFresh = false;
        }
        return;
    }
    ++m_uUnitCast;
    m_UnitCount = 0;
    m_HeldBySnapshot.clear();
    m_HeldBySlots.clear();
    // Emptied, keeping their room for the next snapshot.
    for (Side* side : {&m_PlayerUnits, &m_EnemyUnits}) {
        side->bBuilt = false;
        side->bTopLevel = false;
        side->bPlaced = false;
        side->foes.clear();
        side->xs.clear();
        side->ys.clear();
        side->zs.clear();
    }
    m_SightKeys.clear();
}

bool TargetSearchIndex::HeldAlive() const {
    auto alive = [](const fen::Ref<fen::Object>& held) { return static_cast<bool>(held); };
    return std::all_of(m_HeldBySnapshot.begin(), m_HeldBySnapshot.end(), alive) &&
           std::all_of(m_HeldBySlots.begin(), m_HeldBySlots.end(), alive);
}

TargetSearchIndex::UnitSlot& TargetSearchIndex::UnitSlotOf(fen::GameObject* gUnit) {
    if (!m_bEnabled || gUnit == nullptr) {
        m_LooseSlot = {gUnit, 0, UnitOf(gUnit)};
        return m_LooseSlot;
    }
    Validate();
    constexpr std::size_t kSlots = 1024;
    if (m_UnitSlots.empty()) {
        m_UnitSlots.resize(kSlots);
    }
    // Half full at most, so a search for a unit not kept ends soon; past that the kept answers start again.
    if (m_UnitCount * 2 >= kSlots) {
        ++m_uUnitCast;
        m_UnitCount = 0;
        m_HeldBySlots.clear();
    }
    std::size_t slot = (reinterpret_cast<std::uintptr_t>(gUnit) >> 4) * 0x9E3779B97F4A7C15ull >> 54;
    for (;; slot = (slot + 1) % kSlots) {
        UnitSlot& kept = m_UnitSlots[slot];
        if (kept.cast != m_uUnitCast) {
            kept.obj = gUnit;
            kept.cast = m_uUnitCast;
            kept.unit = UnitOf(gUnit, &m_HeldBySlots.emplace_back());
            kept.sights[0] = -1;
            kept.sights[1] = -1;
            ++m_UnitCount;
            return kept;
        }
        if (kept.obj == gUnit) {
            return kept;
        }
    }
}

const TargetSearchIndex::Side* TargetSearchIndex::SideOf(bool bPlayerUnits) {
    Side& side = bPlayerUnits ? m_PlayerUnits : m_EnemyUnits;
    if (!side.bBuilt) {
        side.bBuilt = true;
        side.bPlaced = false;
        auto add = [&](fen::GameObject* obj) {
            side.foes.push_back({obj, glm::vec3(0.0f)});
            m_HeldBySnapshot.emplace_back(obj);
        };
        if (bPlayerUnits) {
            if (const auto* militaries = PlayerMilitaryManager::Instance().Militaries()) {
                EachLiving(*militaries, m_SideMembers, add);
            }
        } else {
            EachLiving(EnemyMilitaryManager::Instance().Militaries(), m_SideMembers, add);
        }
        side.bTopLevel =
            std::all_of(side.foes.begin(), side.foes.end(), [](const Foe& foe) { return IsTopLevel(foe.obj); });
    }
    if (!side.bPlaced) {
        side.bPlaced = true;
        // A padding foe is never within range: its distance is not a number.
        const std::size_t padded = (side.foes.size() + 3) / 4 * 4;
        const float none = std::numeric_limits<float>::quiet_NaN();
        side.xs.assign(padded, none);
        side.ys.assign(padded, none);
        side.zs.assign(padded, none);
        for (std::size_t f = 0; f < side.foes.size(); ++f) {
            Foe& foe = side.foes[f];
            foe.pos = foe.obj->GetTransform().Position();
            side.xs[f] = foe.pos.x;
            side.ys[f] = foe.pos.y;
            side.zs[f] = foe.pos.z;
        }
    }
    return side.bTopLevel ? &side : nullptr;
}

const TargetSearchIndex::SquadSight* TargetSearchIndex::Fresh(SquadSight& kept, bool bEnemy) {
    if (!kept.bFresh) {
        const Side* side = SideOf(bEnemy);
        if (side == nullptr) {
            return nullptr;
        }
        Look(kept, *side);
    }
    return &kept;
}

const TargetSearchIndex::SquadSight* TargetSearchIndex::KeptSightOf(fen::GameObject* gUnit, bool bAttackRange,
                                                                    Unit& unit) {
    UnitSlot& slot = UnitSlotOf(gUnit);
    unit = slot.unit;
    int& place = slot.sights[bAttackRange ? 1 : 0];
    if (slot.cast != 0 && place >= 0) {
        // The slot belongs to this cast, and so do the store's places: both are dropped together.
        return Fresh(m_SightStore[static_cast<std::size_t>(place)], unit.bEnemy);
    }
    const SquadSight* sight = SightOf(gUnit, unit, bAttackRange, &place);
    if (slot.cast == 0) {
        place = -1;
    }
    return sight;
}

const TargetSearchIndex::SquadSight* TargetSearchIndex::SightOf(fen::GameObject* gUnit, const Unit& unit,
                                                                bool bAttackRange, int* place) {
    if (!m_bEnabled || gUnit == nullptr) {
        return nullptr;
    }
    Validate();
    if (unit.military == nullptr) {
        return nullptr;
    }
    const Key key{unit.military, bAttackRange};
    for (std::size_t i = 0; i < m_SightKeys.size(); ++i) {
        if (m_SightKeys[i] == key) {
            SquadSight& kept = m_SightStore[i];
            if (place != nullptr) {
                *place = static_cast<int>(i);
            }
            return Fresh(kept, unit.bEnemy);
        }
    }
    const Side* side = SideOf(unit.bEnemy);
    if (side == nullptr) {
        return nullptr;
    }
    // The next kept sight, emptied: its room serves the new one.
    if (m_SightKeys.size() == m_SightStore.size()) {
        m_SightStore.emplace_back();
    }
    SquadSight& sight = m_SightStore[m_SightKeys.size()];
    sight.bNone = true;
    sight.members.clear();
    std::vector<BattleCharUser*>& members = m_Members;
    MembersOf(unit.military, unit.bEnemy, members);
    if (!members.empty()) {
        sight.bNone = false;
        // A sight given up holds nothing: what its members were read from goes with it.
        const std::size_t heldBefore = m_HeldBySnapshot.size();
        for (std::size_t m = 0; m < members.size(); ++m) {
            fen::Ref<fen::Object> held;
            const float* range = MemberRange(members[m], unit.bEnemy, bAttackRange, held);
            if (range == nullptr) {
                continue;
            }
            m_HeldBySnapshot.push_back(std::move(held));
            fen::GameObject* obj = members[m]->OBJECT();
            if (!IsTopLevel(obj)) {
                m_HeldBySnapshot.resize(heldBefore);
                return nullptr;
            }
            sight.members.push_back({static_cast<int>(m), obj, range});
        }
    }
    Look(sight, *side);
    if (place != nullptr) {
        *place = static_cast<int>(m_SightKeys.size());
    }
    m_SightKeys.push_back(key);
    return &sight;
}

void TargetSearchIndex::Look(SquadSight& sight, const Side& side) {
    sight.bFresh = true;
    sight.seen.clear();
    sight.xs.clear();
    sight.ys.clear();
    sight.zs.clear();
    ++m_i64Builds;
    if (sight.bNone) {
        return;
    }
    std::vector<int>& lastMember = m_LastMember;
    lastMember.assign(side.xs.size(), -1);
    for (const Member& member : sight.members) {
        MarkSeen(side, member.obj->GetTransform().Position(), *member.range, member.index, lastMember);
    }
    const std::size_t most = side.xs.size();
    sight.seen.reserve(most);
    sight.xs.reserve(most);
    sight.ys.reserve(most);
    sight.zs.reserve(most);
    for (std::size_t f = 0; f < side.foes.size(); ++f) {
        if (lastMember[f] >= 0) {
            const Foe& foe = side.foes[f];
            sight.seen.push_back({foe.obj, lastMember[f], static_cast<int>(f)});
            sight.xs.push_back(foe.pos.x);
            sight.ys.push_back(foe.pos.y);
            sight.zs.push_back(foe.pos.z);
        }
    }
    const std::size_t padded = (sight.seen.size() + 3) / 4 * 4;
    sight.xs.resize(padded, 0.0f);
    sight.ys.resize(padded, 0.0f);
    sight.zs.resize(padded, 0.0f);
}

void TargetSearchIndex::MarkSeen(const Side& side, glm::vec3 at, float range, int member,
                                 std::vector<int>& lastMember) {
    // The range queries' own test, glm::distance(foe, at) <= range: the same float operations in the same order
    // (no fused ones), four foes at a time where the machine has them.
    std::size_t f = 0;
    const std::size_t count = side.xs.size();
    const float* xs = side.xs.data();
    const float* ys = side.ys.data();
    const float* zs = side.zs.data();
    int* seenBy = lastMember.data();
#if defined(__SSE2__)
    const __m128 ax = _mm_set1_ps(at.x);
    const __m128 ay = _mm_set1_ps(at.y);
    const __m128 az = _mm_set1_ps(at.z);
    const __m128 r = _mm_set1_ps(range);
    const __m128i m = _mm_set1_epi32(member);
    // A squared distance well inside or well outside the squared range tells the root's test without the root:
    // the margins are far wider than the roundings of the square and the root, for ranges whose square is a
    // normal number. Only a distance near the range (or not a number) has its root taken.
    const bool bMargins = range >= 1e-15f && range <= 1e15f;
    const float square = range * range;
    const __m128 surelyIn = _mm_set1_ps(bMargins ? square * (1.0f - 1e-6f) : -1.0f);
    const __m128 surelyOut = _mm_set1_ps(bMargins ? square * (1.0f + 1e-6f) : std::numeric_limits<float>::infinity());
    for (; f + 4 <= count; f += 4) {
        const __m128 dx = _mm_sub_ps(ax, _mm_loadu_ps(xs + f));
        const __m128 dy = _mm_sub_ps(ay, _mm_loadu_ps(ys + f));
        const __m128 dz = _mm_sub_ps(az, _mm_loadu_ps(zs + f));
        const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        const __m128 in = _mm_cmple_ps(squared, surelyIn);
        const __m128 told = _mm_or_ps(in, _mm_cmpgt_ps(squared, surelyOut));
        const __m128i within = _mm_castps_si128(
            _mm_movemask_ps(told) == 0xF ? in
                                         : _mm_or_ps(in, _mm_andnot_ps(told, _mm_cmple_ps(_mm_sqrt_ps(squared), r))));
        __m128i* out = reinterpret_cast<__m128i*>(seenBy + f);
        const __m128i before = _mm_loadu_si128(out);
        _mm_storeu_si128(out, _mm_or_si128(_mm_and_si128(within, m), _mm_andnot_si128(within, before)));
    }
#endif
    for (; f < count; ++f) {
        if (glm::distance(glm::vec3(xs[f], ys[f], zs[f]), at) <= range) {
            seenBy[f] = member;
        }
    }
}

fen::GameObject* TargetSearchIndex::Nearest(fen::GameObject* gUnit, const SquadSight& sight) const {
    const glm::vec3 center = gUnit->GetTransform().Position();
    const std::size_t count = sight.seen.size();
    // glm::distance(center, foe): the same float operations in the same order, four foes at a time where the
    // machine has them.
    std::vector<float>& distances = m_Distances;
    distances.resize(sight.xs.size());
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128 cx = _mm_set1_ps(center.x);
    const __m128 cy = _mm_set1_ps(center.y);
    const __m128 cz = _mm_set1_ps(center.z);
    for (; i + 4 <= sight.xs.size(); i += 4) {
        const __m128 dx = _mm_sub_ps(_mm_loadu_ps(&sight.xs[i]), cx);
        const __m128 dy = _mm_sub_ps(_mm_loadu_ps(&sight.ys[i]), cy);
        const __m128 dz = _mm_sub_ps(_mm_loadu_ps(&sight.zs[i]), cz);
        const __m128 squared = _mm_add_ps(_mm_add_ps(_mm_mul_ps(dx, dx), _mm_mul_ps(dy, dy)), _mm_mul_ps(dz, dz));
        _mm_storeu_ps(&distances[i], _mm_sqrt_ps(squared));
    }
#endif
    for (; i < sight.xs.size(); ++i) {
        distances[i] = glm::distance(center, glm::vec3(sight.xs[i], sight.ys[i], sight.zs[i]));
    }
    // The concatenated list's last entry at the least distance: the latest member, then the later foe.
    auto later = [](const Seen& a, const Seen& b) {
        return a.lastMember > b.lastMember || (a.lastMember == b.lastMember && a.regIdx > b.regIdx);
    };
    float least = std::numeric_limits<float>::infinity();
    bool bFinite = true;
    std::size_t n = 0;
#if defined(__SSE2__)
    // The least of numbers does not depend on the order they are taken in; a lane's minimum is only used when every
    // distance is a finite number.
    const __m128 most = _mm_set1_ps(std::numeric_limits<float>::max());
    __m128 lanesLeast = _mm_set1_ps(least);
    __m128 lanesFinite = _mm_cmpeq_ps(lanesLeast, lanesLeast);
    for (; n + 4 <= count; n += 4) {
        const __m128 d = _mm_loadu_ps(&distances[n]);
        lanesFinite = _mm_and_ps(lanesFinite, _mm_cmple_ps(d, most));
        lanesLeast = _mm_min_ps(lanesLeast, d);
    }
    bFinite = _mm_movemask_ps(lanesFinite) == 0xF;
    float lanes[4];
    _mm_storeu_ps(lanes, lanesLeast);
    for (const float lane : lanes) {
        least = std::min(least, lane);
    }
#endif
    for (; n < count; ++n) {
        bFinite = bFinite && distances[n] <= std::numeric_limits<float>::max();
        least = std::min(least, distances[n]);
    }
    const Seen* best = nullptr;
    if (bFinite) {
        // Every distance a number: the least one, the latest entry among those at it.
        auto consider = [&](std::size_t at) {
            if (best == nullptr || later(sight.seen[at], *best)) {
                best = &sight.seen[at];
            }
        };
        std::size_t at = 0;
#if defined(__SSE2__)
        const __m128 lanesAtLeast = _mm_set1_ps(least);
        for (; at + 4 <= count; at += 4) {
            int equal = _mm_movemask_ps(_mm_cmpeq_ps(_mm_loadu_ps(&distances[at]), lanesAtLeast));
            for (std::size_t lane = at; equal != 0; ++lane, equal >>= 1) {
                if ((equal & 1) != 0) {
                    consider(lane);
                }
            }
        }
#endif
        for (; at < count; ++at) {
            if (distances[at] == least) {
                consider(at);
            }
        }
        return best != nullptr ? best->obj : nullptr;
    }
    // A distance that is no number compares false both ways: follow the list's order exactly.
    float bestDistance = 0.0f;
    for (std::size_t k = 0; k < count; ++k) {
        const float distance = distances[k];
        if (best == nullptr || distance < bestDistance || (distance == bestDistance && later(sight.seen[k], *best))) {
            best = &sight.seen[k];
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
    Unit unit;
    const SquadSight* sight = KeptSightOf(gUnit, bAttackRange, unit);
    const bool bEnemy = unit.bEnemy;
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
    Unit unit;
    const SquadSight* sight = KeptSightOf(gUnit, false, unit);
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
    Unit unit;
    const SquadSight* sight = KeptSightOf(gUnit, false, unit);
    if (sight == nullptr) {
        return byLists();
    }
    const bool answer = !sight->seen.empty();
    if (m_bSideBySide && answer != byLists()) {
        Mismatch("IsAnySeen", gUnit);
    }
    return answer;
}
