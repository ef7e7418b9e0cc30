#pragma once
// The calls the attack checkers and projectiles make into the unit processors' hit rules and the range queries of
// the registries. Each answers the stated default until the manager that owns it fills it in at start-up; tests
// fill them with fakes to watch the hits.

#include <cstdint>
#include <functional>
#include <vector>

#include <glm/vec3.hpp>

#include "framework/Singleton.h"
#include "gamedata/Define/Enums.h"

namespace fen {
class GameObject;
}  // namespace fen
class AIProcessor;
class DefenderProcessor;

class CombatLinks : public Singleton<CombatLinks> {
    friend class Singleton<CombatLinks>;
    CombatLinks() = default;

  public:
    // AIProcessor.OnAttacked(attacker, damage, direction, knock-back); NONE by default.
    std::function<ATTACK_RESULT(AIProcessor&, DefenderProcessor&, std::int64_t, glm::vec3, float)> EnemyOnAttacked;
    // DefenderProcessor.OnAttacked(attacker, damage, direction, knock-back); NONE by default.
    std::function<ATTACK_RESULT(DefenderProcessor&, AIProcessor&, std::int64_t, glm::vec3, float)> DefenderOnAttacked;
    // The living units of a side within a 3D range of a point (the range itself included). Enemies: none by
    // default; player units: the player military registry's own query.
    std::function<std::vector<fen::GameObject*>(glm::vec3, float)> EnemiesInRange;
    std::function<std::vector<fen::GameObject*>(glm::vec3, float)> DefendersInRange;

    ATTACK_RESULT AttackEnemy(AIProcessor& target, DefenderProcessor& attacker, std::int64_t i64Damage, glm::vec3 v3Dir,
                              float fKnockBack) const {
        return EnemyOnAttacked ? EnemyOnAttacked(target, attacker, i64Damage, v3Dir, fKnockBack) : ATTACK_RESULT::NONE;
    }
    ATTACK_RESULT AttackDefender(DefenderProcessor& target, AIProcessor& attacker, std::int64_t i64Damage,
                                 glm::vec3 v3Dir, float fKnockBack) const {
        return DefenderOnAttacked ? DefenderOnAttacked(target, attacker, i64Damage, v3Dir, fKnockBack)
                                  : ATTACK_RESULT::NONE;
    }
    std::vector<fen::GameObject*> EnemiesWithInRange(glm::vec3 v3Pos, float fRange) const {
        return EnemiesInRange ? EnemiesInRange(v3Pos, fRange) : std::vector<fen::GameObject*>{};
    }
    std::vector<fen::GameObject*> DefendersWithInRange(glm::vec3 v3Pos, float fRange) const;
};
