/*
 * Finds player units in range through the filled-in query, or through the military registry when
 * none is set.
 */
#include "battle/combat/CombatLinks.h"

#include "battle/units/PlayerMilitaryManager.h"

std::vector<fen::GameObject*> CombatLinks::DefendersWithInRange(glm::vec3 v3Pos, float fRange) const {
    if (DefendersInRange) {
        return DefendersInRange(v3Pos, fRange);
    }
    return PlayerMilitaryManager::Instance().GetDefenderListWithInRange(v3Pos, fRange);
}
