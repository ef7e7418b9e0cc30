#pragma once
// The target search both sides run: the state machines' questions about foes, answered by squad sight around the
// unit's own character. Side (DefenderSide, EnemySide) names the brain and the steps that differ: which finder
// picks a foe, what counts as anything in sight, and which targets the attack range check accepts.

#include <cstdint>

class BattleCharUser;
namespace fen {
class GameObject;
}  // namespace fen

namespace unitstate {

template <class Side>
class TargetSearch {
  public:
    using Processor = typename Side::Processor;

    explicit TargetSearch(Processor* processor) : m_Processor(processor) {}

    // Looks for the foe a search would pick; when found it becomes ATTACK_TARGET, the walk stops and the unit
    // approaches it. Whether one was found.
    bool SearchAttackTarget();
    // The foe a search would pick (the enemy's name for it): the nearest seen player unit, else a building.
    fen::GameObject* GetSearchAttackTargetNearTarget() const requires(!Side::kPlayer) { return FindNear(false); }
    // The foe a search would pick (the player's name for it): the nearest seen enemy unit.
    fen::GameObject* GetSearchAttackTargetNearEnemy() const requires(Side::kPlayer) { return FindNear(false); }
    // The unit's own character: searches are centred on it.
    BattleCharUser* GetSearchCenterBattleChar() const;
    bool IsTargetInSearchRange() const;
    // The squad still sees the current target (never a building).
    bool IsCurrentTargetInSearchRange() const;
    // The foe a search with attack ranges would pick.
    fen::GameObject* GetNearEnemyByAttackRange() const { return FindNear(true); }
    // The current target is within the unit's own attack range.
    bool IsTargetInAttackRange() const;

    // Searches run so far.
    std::int64_t SearchCount() const { return m_iSearchCount; }

  private:
    // The side's finder around the search centre's object; null without one.
    fen::GameObject* FindNear(bool bByAttackRange) const;

    Processor* m_Processor;
    std::int64_t m_iSearchCount = 0;
};

}  // namespace unitstate
