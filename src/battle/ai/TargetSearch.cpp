#include "battle/ai/TargetSearch.h"

#include <glm/geometric.hpp>

#include "battle/ai/AIProcessor.h"
#include "battle/ai/DefenderProcessor.h"
#include "battle/ai/TargetSearchIndex.h"
#include "battle/units/BattleCharUser.h"
#include "battle/waves/BattleUtilManager.h"
#include "battle/waves/EnemyMilitaryManager.h"
#include "platform/core/GameObject.h"

// ---- the sides' own steps ----

namespace {

// Before the first ship lands and after the battle's end the defenders search every frame for nobody: no squad
// can see an enemy unit while no troop has landed, so the answer is known without asking the squads. (Asking only
// the registry keeps this free while troops are on the field.)
bool NoEnemyUnit() {
    return !EnemyMilitaryManager::Instance().AnyMilitary();
}

}  // namespace

fen::GameObject* DefenderSide::FindFoe(fen::GameObject* center, bool bByAttackRange) {
    const BattleUtilManager& util = BattleUtilManager::Instance();
    return bByAttackRange ? util.GetMilitaryTargetNearEnemyByAttackRange(center)
                          : util.GetMilitaryTargetNearEnemy(center);
}

bool DefenderSide::IsAnyInSight(BattleCharUser* battleChar) {
    return battleChar != nullptr && !NoEnemyUnit() && TargetSearchIndex::Instance().IsAnySeen(battleChar->OBJECT());
}

bool DefenderSide::IsRangeTarget(const fen::GameObject* target) {
    return target->GetComponent<AIProcessor>() != nullptr;
}

fen::GameObject* EnemySide::FindFoe(fen::GameObject* center, bool bByAttackRange) {
    return BattleUtilManager::Instance().FindEnemyMilitaryAttackTarget(center, bByAttackRange);
}

bool EnemySide::IsAnyInSight(BattleCharUser* battleChar) {
    // A building in the unit's own search range counts as well.
    fen::GameObject* center = battleChar != nullptr ? battleChar->OBJECT() : nullptr;
    return center != nullptr && FindFoe(center, false) != nullptr;
}

bool EnemySide::IsRangeTarget(const fen::GameObject* /*target*/) {
    return true;
}

// ---- the search both sides share ----

namespace unitstate {

template <class Side>
bool TargetSearch<Side>::SearchAttackTarget() {
    ++m_iSearchCount;
    fen::GameObject* target = FindNear(false);
    if (target == nullptr) {
        return false;
    }
    Side::InfoOf(*m_Processor)->SetATTACK_TARGET(target);
    m_Processor->BATTLE_CHAR()->GetCharMoveProcessor()->Stop();
    m_Processor->ChangeState(Side::kMoveAttackPos, false);
    return true;
}

template <class Side>
fen::GameObject* TargetSearch<Side>::FindNear(bool bByAttackRange) const {
    if constexpr (Side::kPlayer) {
        if (NoEnemyUnit()) {
            return nullptr;
        }
    }
    BattleCharUser* center = GetSearchCenterBattleChar();
    fen::GameObject* obj = center != nullptr ? center->OBJECT() : nullptr;
    return obj != nullptr ? Side::FindFoe(obj, bByAttackRange) : nullptr;
}

template <class Side>
BattleCharUser* TargetSearch<Side>::GetSearchCenterBattleChar() const {
    return m_Processor->BATTLE_CHAR();
}

template <class Side>
bool TargetSearch<Side>::IsTargetInSearchRange() const {
    return Side::IsAnyInSight(m_Processor->BATTLE_CHAR());
}

template <class Side>
bool TargetSearch<Side>::IsCurrentTargetInSearchRange() const {
    const auto* info = Side::InfoOf(*m_Processor);
    fen::GameObject* target = info != nullptr ? info->ATTACK_TARGET() : nullptr;
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    return target != nullptr && battleChar != nullptr &&
           TargetSearchIndex::Instance().IsSeen(battleChar->OBJECT(), target);
}

template <class Side>
bool TargetSearch<Side>::IsTargetInAttackRange() const {
    const auto* info = Side::InfoOf(*m_Processor);
    fen::GameObject* target = info != nullptr ? info->ATTACK_TARGET() : nullptr;
    BattleCharUser* battleChar = m_Processor->BATTLE_CHAR();
    if (target == nullptr || !Side::IsRangeTarget(target) || battleChar == nullptr || battleChar->OBJECT() == nullptr) {
        return false;
    }
    return glm::distance(battleChar->OBJECT()->GetTransform().Position(), target->GetTransform().Position()) <=
           info->ATTACK_RANGE;
}

template class TargetSearch<DefenderSide>;
template class TargetSearch<EnemySide>;

}  // namespace unitstate
